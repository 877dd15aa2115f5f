// The option tree that gpgconf lists, read at the first access and written back by sync().
//
// The listings are read by this library, not by GPGME's own loader, so that whatever gpgconf
// prints can only make lines or components go missing (each described in errors()), never upset
// the process.
#pragma once

#include "qgpgme/cryptoconfig.h"

#include <memory>

namespace QGpgME
{
class GpgConfCryptoConfig : public CryptoConfig
{
public:
    // gpgconf is GPGME's gpgconf engine unless a program is given.
    explicit GpgConfCryptoConfig(const QString &gpgconfProgram = QString());
    ~GpgConfCryptoConfig() override;

    QStringList componentList() const override;
    CryptoConfigComponent *component(const QString &name) const override;
    void clear() override;
    void sync(bool runtime) override;

    // What went wrong reading or writing since the tree was last read: a gpgconf that could not run
    // or failed, lines that could not be read, values gpgconf refused. Empty when all went well.
    QStringList errors() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
