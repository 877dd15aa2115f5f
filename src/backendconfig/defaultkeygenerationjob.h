// Generates an OpenPGP key with fixed default parameters (RSA 2048 for signing, with an RSA 2048
// encryption subkey) for one e-mail address and one name: the quick action "make me a key".
//
// A job like those of the GnuPG Qt job library: start it, cancel it if need be, take its result
// signal and read its audit log. It deletes itself once the generation is done (after done()), so
// a holder of a pointer must stop using it then.
#pragma once

#include <qgpgme/job.h>

#include <gpgme++/keygenerationresult.h>

#include <QByteArray>
#include <QString>

#include <memory>

namespace Tamber
{
class DefaultKeyGenerationJob : public QGpgME::Job
{
    Q_OBJECT
public:
    explicit DefaultKeyGenerationJob(QObject *parent = nullptr);
    ~DefaultKeyGenerationJob() override;

    // Before start(). Without a call the backend asks for a passphrase; an empty (or null) one
    // makes a key without protection.
    void setPassphrase(const QString &passphrase);

    // The parameter block is a line-based text without escapes: an address, a name or a passphrase
    // with a line break or another control character is refused with GPG_ERR_INV_VALUE, and nothing
    // starts. So is a second start(). GPG_ERR_NOT_SUPPORTED when there is no OpenPGP backend.
    GpgME::Error start(const QString &email, const QString &name);

    QString auditLogAsHtml() const override;
    GpgME::Error auditLogError() const override;

public Q_SLOTS:
    void slotCancel() override;

Q_SIGNALS:
    void result(const GpgME::KeyGenerationResult &result, const QByteArray &pubkeyData, const QString &auditLogAsHtml,
                const GpgME::Error &auditLogError);

protected:
    // Keeps the inner job alive past its own deleteLater(), so that its audit log stays readable
    // here until this object goes.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
