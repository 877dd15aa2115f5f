// The parameters of a key or certificate that is to be generated, and their text form: the
// parameter block that the backend's key generation takes (GPGME's "internal" format, for gpg and
// gpgsm alike).
//
// The setters store what they are given; toString() writes the keyword lines in a fixed order,
// whatever the order of the calls. The block is line based and has no escapes, so a value with a
// line break or another control character would add lines of its own (a user ID that turns into a
// "Passphrase:" or "Key-Type:" line): toString() refuses such parameters and gives an empty block,
// which the backend rejects, instead of a block that says something else than the caller meant.
#pragma once

#include "environment/keyusage.h"

#include <gpgme++/key.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Tamber
{
class KeyParameters
{
public:
    enum Protocol {
        NoProtocol = 0, // only the default constructor gives it
        OpenPGP = 1,
        CMS = 2,
    };

    KeyParameters();
    explicit KeyParameters(Protocol protocol);
    ~KeyParameters();

    KeyParameters(const KeyParameters &other);
    KeyParameters &operator=(const KeyParameters &other);
    // A moved-from object may only be destroyed or assigned to.
    KeyParameters(KeyParameters &&other) noexcept;
    KeyParameters &operator=(KeyParameters &&other) noexcept;

    Protocol protocol() const;

    // The primary key. 0 for the type or the length means unset.
    GpgME::Subkey::PubkeyAlgo keyType() const;
    void setKeyType(GpgME::Subkey::PubkeyAlgo type);
    // A smart-card key (for instance an OpenPGP card slot) that becomes the primary key; it wins
    // over the key type.
    QString cardKeyRef() const;
    void setCardKeyRef(const QString &cardKeyRef);
    unsigned int keyLength() const;
    void setKeyLength(unsigned int length);
    QString keyCurve() const;
    void setKeyCurve(const QString &curve);
    KeyUsage keyUsage() const;
    void setKeyUsage(const KeyUsage &usage);

    // The one subkey; without a type (0) there is none, whatever else is set.
    GpgME::Subkey::PubkeyAlgo subkeyType() const;
    void setSubkeyType(GpgME::Subkey::PubkeyAlgo type);
    unsigned int subkeyLength() const;
    void setSubkeyLength(unsigned int length);
    QString subkeyCurve() const;
    void setSubkeyCurve(const QString &curve);
    KeyUsage subkeyUsage() const;
    void setSubkeyUsage(const KeyUsage &usage);

    // An invalid date: no expiration.
    QDate expirationDate() const;
    void setExpirationDate(const QDate &date);

    QString name() const;
    void setName(const QString &name);
    QString comment() const;
    void setComment(const QString &comment);
    // The subject of an S/MIME certificate or request.
    QString dn() const;
    void setDN(const QString &dn);

    // Replaces all addresses by this one.
    void setEmail(const QString &email);
    void addEmail(const QString &email);
    const std::vector<QString> &emails() const;

    // Subject alternative names of an S/MIME certificate; entries are never removed, duplicates stay.
    void addDomainName(const QString &domain);
    const std::vector<QString> &domainNames() const;
    void addURI(const QString &uri);
    const std::vector<QString> &uris() const;

    QString serial() const;
    void setSerial(const QString &serial);
    // Asks the backend for a random serial number ("random").
    void setUseRandomSerial();

    // With an issuer DN the backend makes a certificate instead of a request, signed by the signing key.
    QString issuerDN() const;
    void setIssuerDN(const QString &issuerDN);
    QString signingKey() const;
    void setSigningKey(const QString &signingKey);

    // Keeps the statements that begin with "%" and hold no control character, in their order; the
    // others are dropped with a warning.
    void setControlStatements(const QStringList &statements);
    QStringList controlStatements() const;

    // The parameter block, lines joined by "\n", without a line feed after the last one. Empty when
    // a value holds a line break or another control character (logged with the keyword it was for).
    QString toString() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
