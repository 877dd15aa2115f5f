#include "backendconfig/keyparameters.h"

#include "backendconfig/keygenerationparameters_p.h"
#include "environment/librarylog.h"

#include <QUrl>

#include <utility>

namespace Tamber
{
namespace
{
QString usageWords(const KeyUsage &usage)
{
    QStringList words;
    if (usage.canSign()) {
        words.append(QStringLiteral("sign"));
    }
    if (usage.canEncrypt()) {
        words.append(QStringLiteral("encrypt"));
    }
    if (usage.canAuthenticate()) {
        words.append(QStringLiteral("auth"));
    }
    if (usage.canCertify()) {
        words.append(QStringLiteral("cert"));
    }
    if (usage.isGroupOwned()) {
        words.append(QStringLiteral("group"));
    }
    return words.join(QLatin1Char(' '));
}

QString algorithmName(GpgME::Subkey::PubkeyAlgo algorithm)
{
    return QString::fromLatin1(GpgME::Subkey::publicKeyAlgorithmAsString(algorithm));
}

// The part behind the last "@" in ACE form; unchanged when there is none or the conversion fails.
QString withAceDomain(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0) {
        return address;
    }
    const QString ace = QString::fromLatin1(QUrl::toAce(address.mid(at + 1)));
    if (ace.isEmpty()) {
        return address;
    }
    return address.left(at + 1) + ace;
}

QString aceDomainName(const QString &domain)
{
    const QString ace = QString::fromLatin1(QUrl::toAce(domain));
    return ace.isEmpty() ? domain : ace;
}

// Collects the block's lines and remembers the first keyword whose value would break a line.
class BlockWriter
{
public:
    void addLine(const QString &line)
    {
        lines.append(line);
    }
    void add(const char *keyword, const QString &value)
    {
        if (refusedKeyword.isEmpty() && _detail::hasControlCharacter(value)) {
            refusedKeyword = QLatin1String(keyword);
        }
        lines.append(QLatin1String(keyword) + QLatin1Char(':') + value);
    }

    QStringList lines;
    QString refusedKeyword;
};
}

class KeyParameters::Private
{
public:
    explicit Private(Protocol protocol)
        : protocol(protocol)
    {
    }

    Protocol protocol;
    GpgME::Subkey::PubkeyAlgo keyType = GpgME::Subkey::AlgoUnknown;
    QString cardKeyRef;
    unsigned int keyLength = 0;
    QString keyCurve;
    KeyUsage keyUsage;
    GpgME::Subkey::PubkeyAlgo subkeyType = GpgME::Subkey::AlgoUnknown;
    unsigned int subkeyLength = 0;
    QString subkeyCurve;
    KeyUsage subkeyUsage;
    QString name;
    QString comment;
    QString dn;
    std::vector<QString> emails;
    std::vector<QString> domainNames;
    std::vector<QString> uris;
    QString serial;
    QString signingKey;
    QDate expirationDate;
    QString issuerDN;
    QStringList controlStatements;
};

KeyParameters::KeyParameters()
    : KeyParameters(NoProtocol)
{
}

KeyParameters::KeyParameters(Protocol protocol)
    : d(std::make_unique<Private>(protocol))
{
}

KeyParameters::~KeyParameters() = default;

KeyParameters::KeyParameters(const KeyParameters &other)
    : d(std::make_unique<Private>(*other.d))
{
}

KeyParameters &KeyParameters::operator=(const KeyParameters &other)
{
    if (this != &other) {
        d = std::make_unique<Private>(*other.d);
    }
    return *this;
}

KeyParameters::KeyParameters(KeyParameters &&other) noexcept = default;
KeyParameters &KeyParameters::operator=(KeyParameters &&other) noexcept = default;

KeyParameters::Protocol KeyParameters::protocol() const
{
    return d->protocol;
}

GpgME::Subkey::PubkeyAlgo KeyParameters::keyType() const
{
    return d->keyType;
}

void KeyParameters::setKeyType(GpgME::Subkey::PubkeyAlgo type)
{
    d->keyType = type;
}

QString KeyParameters::cardKeyRef() const
{
    return d->cardKeyRef;
}

void KeyParameters::setCardKeyRef(const QString &cardKeyRef)
{
    d->cardKeyRef = cardKeyRef;
}

unsigned int KeyParameters::keyLength() const
{
    return d->keyLength;
}

void KeyParameters::setKeyLength(unsigned int length)
{
    d->keyLength = length;
}

QString KeyParameters::keyCurve() const
{
    return d->keyCurve;
}

void KeyParameters::setKeyCurve(const QString &curve)
{
    d->keyCurve = curve;
}

KeyUsage KeyParameters::keyUsage() const
{
    return d->keyUsage;
}

void KeyParameters::setKeyUsage(const KeyUsage &usage)
{
    d->keyUsage = usage;
}

GpgME::Subkey::PubkeyAlgo KeyParameters::subkeyType() const
{
    return d->subkeyType;
}

void KeyParameters::setSubkeyType(GpgME::Subkey::PubkeyAlgo type)
{
    d->subkeyType = type;
}

unsigned int KeyParameters::subkeyLength() const
{
    return d->subkeyLength;
}

void KeyParameters::setSubkeyLength(unsigned int length)
{
    d->subkeyLength = length;
}

QString KeyParameters::subkeyCurve() const
{
    return d->subkeyCurve;
}

void KeyParameters::setSubkeyCurve(const QString &curve)
{
    d->subkeyCurve = curve;
}

KeyUsage KeyParameters::subkeyUsage() const
{
    return d->subkeyUsage;
}

void KeyParameters::setSubkeyUsage(const KeyUsage &usage)
{
    d->subkeyUsage = usage;
}

QDate KeyParameters::expirationDate() const
{
    return d->expirationDate;
}

void KeyParameters::setExpirationDate(const QDate &date)
{
    d->expirationDate = date;
}

QString KeyParameters::name() const
{
    return d->name;
}

void KeyParameters::setName(const QString &name)
{
    d->name = name;
}

QString KeyParameters::comment() const
{
    return d->comment;
}

void KeyParameters::setComment(const QString &comment)
{
    d->comment = comment;
}

QString KeyParameters::dn() const
{
    return d->dn;
}

void KeyParameters::setDN(const QString &dn)
{
    d->dn = dn;
}

void KeyParameters::setEmail(const QString &email)
{
    d->emails = {email};
}

void KeyParameters::addEmail(const QString &email)
{
    d->emails.push_back(email);
}

const std::vector<QString> &KeyParameters::emails() const
{
    return d->emails;
}

void KeyParameters::addDomainName(const QString &domain)
{
    d->domainNames.push_back(domain);
}

const std::vector<QString> &KeyParameters::domainNames() const
{
    return d->domainNames;
}

void KeyParameters::addURI(const QString &uri)
{
    d->uris.push_back(uri);
}

const std::vector<QString> &KeyParameters::uris() const
{
    return d->uris;
}

QString KeyParameters::serial() const
{
    return d->serial;
}

void KeyParameters::setSerial(const QString &serial)
{
    d->serial = serial;
}

void KeyParameters::setUseRandomSerial()
{
    d->serial = QStringLiteral("random");
}

QString KeyParameters::issuerDN() const
{
    return d->issuerDN;
}

void KeyParameters::setIssuerDN(const QString &issuerDN)
{
    d->issuerDN = issuerDN;
}

QString KeyParameters::signingKey() const
{
    return d->signingKey;
}

void KeyParameters::setSigningKey(const QString &signingKey)
{
    d->signingKey = signingKey;
}

void KeyParameters::setControlStatements(const QStringList &statements)
{
    d->controlStatements.clear();
    for (const QString &statement : statements) {
        if (!statement.startsWith(QLatin1Char('%'))) {
            qCWarning(TAMBER_LOG).nospace() << "Invalid control statement " << statement << ". Control statements start with a %";
            continue;
        }
        if (_detail::hasControlCharacter(statement)) {
            qCWarning(TAMBER_LOG).nospace() << "Invalid control statement " << statement
                                            << ". Control statements are a single line without control characters";
            continue;
        }
        d->controlStatements.append(statement);
    }
}

QStringList KeyParameters::controlStatements() const
{
    return d->controlStatements;
}

QString KeyParameters::toString() const
{
    BlockWriter block;
    block.addLine(QStringLiteral("<GnupgKeyParms format=\"internal\">"));

    if (d->protocol == OpenPGP) {
        block.addLine(QStringLiteral("%ask-passphrase"));
    }

    if (!d->cardKeyRef.isEmpty()) {
        block.add("Key-Type", QLatin1String("card:") + d->cardKeyRef);
    } else if (d->keyType != GpgME::Subkey::AlgoUnknown) {
        block.add("Key-Type", algorithmName(d->keyType));
    } else {
        qCWarning(TAMBER_LOG) << "KeyParameters::toString(): Key type is unset/empty";
    }
    if (d->keyLength) {
        block.add("Key-Length", QString::number(d->keyLength));
    }
    if (!d->keyCurve.isEmpty()) {
        block.add("Key-Curve", d->keyCurve);
    }
    block.add("Key-Usage", usageWords(d->keyUsage));

    if (d->subkeyType != GpgME::Subkey::AlgoUnknown) {
        block.add("Subkey-Type", algorithmName(d->subkeyType));
        if (!d->subkeyUsage.isEmpty()) {
            block.add("Subkey-Usage", usageWords(d->subkeyUsage));
        }
        if (d->subkeyLength) {
            block.add("Subkey-Length", QString::number(d->subkeyLength));
        }
        if (!d->subkeyCurve.isEmpty()) {
            block.add("Subkey-Curve", d->subkeyCurve);
        }
    }

    if (d->expirationDate.isValid()) {
        block.add("Expire-Date", d->expirationDate.toString(QStringLiteral("yyyy-MM-dd")));
    }
    if (!d->serial.isEmpty()) {
        block.add("Serial", d->serial);
    }
    if (!d->issuerDN.isEmpty()) {
        block.add("Issuer-DN", d->issuerDN);
    }
    if (!d->signingKey.isEmpty()) {
        block.add("Signing-Key", d->signingKey);
    }
    if (!d->name.isEmpty()) {
        block.add("Name-Real", d->name);
    }
    if (!d->comment.isEmpty()) {
        block.add("Name-Comment", d->comment);
    }
    if (!d->dn.isEmpty()) {
        block.add("Name-DN", d->dn);
    }
    for (const QString &email : d->emails) {
        block.add("Name-Email", d->protocol == CMS ? withAceDomain(email) : email);
    }
    for (const QString &domain : d->domainNames) {
        block.add("Name-DNS", aceDomainName(domain));
    }
    for (const QString &uri : d->uris) {
        block.add("Name-URI", uri);
    }
    // setControlStatements() let only single-line statements in.
    for (const QString &statement : std::as_const(d->controlStatements)) {
        block.addLine(statement);
    }
    block.addLine(QStringLiteral("</GnupgKeyParms>"));

    if (!block.refusedKeyword.isEmpty()) {
        // The value itself stays out of the log: it may come from anywhere.
        qCWarning(TAMBER_LOG) << "KeyParameters::toString(): refusing a value with a line break or control character for"
                              << block.refusedKeyword;
        return QString();
    }
    return block.lines.join(QLatin1Char('\n'));
}
}
