#include "demosections.h"

#include <keycache/keycache.h>
#include <presentation/expirychecker.h>
#include <presentation/expirycheckerconfig.h>
#include <presentation/formatting_names.h>
#include <presentation/timeprovider.h>

#include <gpgme++/key.h>

#include <QDateTime>
#include <QMetaEnum>
#include <QStringList>
#include <QTextDocument>
#include <QTimeZone>

#include <memory>
#include <utility>

namespace
{
// A clock that stands still at a chosen moment, in UTC.
class FixedClock : public Tamber::TimeProvider
{
public:
    explicit FixedClock(const QDateTime &now)
        : mNow(now.toUTC())
    {
    }
    qint64 currentSecsSinceEpoch() const override
    {
        return mNow.toSecsSinceEpoch();
    }
    QDate currentDate() const override
    {
        return mNow.date();
    }
    QTimeZone timeZone() const override
    {
        return QTimeZone::utc();
    }

private:
    QDateTime mNow;
};

QString statusName(Tamber::ExpiryChecker::ExpirationStatus status)
{
    return QString::fromLatin1(QMetaEnum::fromType<Tamber::ExpiryChecker::ExpirationStatus>().valueToKey(status));
}

// What a rich-text label shows of a warning, on one line.
QString plainText(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText().replace(QLatin1Char('\n'), QLatin1String(" / "));
}

// The user's own keys (those with a secret part) are checked for signing, CA certificates for
// certifying, the others for encryption; S/MIME certificates with their issuers.
Tamber::ExpiryChecker::CheckFlags flagsFor(const GpgME::Key &key)
{
    Tamber::ExpiryChecker::CheckFlags use = Tamber::ExpiryChecker::EncryptionKey;
    if (key.hasSecret()) {
        use = Tamber::ExpiryChecker::OwnSigningKey;
    } else if (key.protocol() == GpgME::CMS && key.canCertify() && !key.canEncrypt()) {
        use = Tamber::ExpiryChecker::CertificationKey;
    }
    return use | Tamber::ExpiryChecker::CheckChain;
}

QString nameOf(const GpgME::Key &key)
{
    return key.protocol() == GpgME::CMS ? Tamber::Formatting::prettyDN(key.userID(0).id())
                                        : QString::fromUtf8(key.userID(0).id());
}

// Each key with its status, then the warnings that its check emitted.
void checkAll(QTextStream &out, const Tamber::ExpiryChecker &checker, const std::vector<GpgME::Key> &keys,
              QStringList &warnings)
{
    for (const GpgME::Key &key : keys) {
        warnings.clear();
        const Tamber::ExpiryChecker::CheckResult result = checker.checkKey(key, flagsFor(key));
        out << "  " << nameOf(key) << ": " << statusName(result.keyExpiry.status);
        if (result.keyExpiry.status == Tamber::ExpiryChecker::ExpiresSoon || result.keyExpiry.status == Tamber::ExpiryChecker::Expired) {
            out << " (" << result.keyExpiry.duration.count() << " days)";
        }
        out << "\n";
        for (const QString &warning : std::as_const(warnings)) {
            out << "    " << warning << "\n";
        }
    }
}
}

static DemoSectionRegistration registration(50, QStringLiteral("Expiry warnings"), [](QTextStream &out) {
    const Tamber::ExpiryCheckerConfig config;
    out << "Thresholds (tamber-expirycheckerrc): own keys " << config.ownKeyThresholdInDays() << " days, other keys "
        << config.otherKeyThresholdInDays() << ", root certificates " << config.rootCertificateThresholdInDays()
        << ", intermediate certificates " << config.intermediateCertificateThresholdInDays() << "\n";

    // Issuers of certificates come from the cache; it is listed before the first check.
    const std::shared_ptr<const Tamber::KeyCache> cache = Tamber::KeyCache::instance();
    const std::vector<GpgME::Key> keys = cache->keys();
    if (keys.empty()) {
        out << "The key cache holds no keys.\n";
        return;
    }

    Tamber::ExpiryChecker checker(config.settings());
    QStringList warnings;
    QObject::connect(&checker, &Tamber::ExpiryChecker::expiryMessage, &checker,
                     [&warnings](const GpgME::Key &, const QString &message, Tamber::ExpiryChecker::ExpiryInformation info,
                                 bool isNewMessage) {
                         warnings.push_back(QString::fromLatin1(QMetaEnum::fromType<Tamber::ExpiryChecker::ExpiryInformation>().valueToKey(info))
                                            + (isNewMessage ? QString() : QStringLiteral(" (warned before)")) + QStringLiteral(": ")
                                            + plainText(message));
                     });

    const char *const dateFormat = "yyyy-MM-dd hh:mm 'UTC'";
    out << "Now (" << QDateTime::currentDateTimeUtc().toString(QLatin1String(dateFormat)) << "):\n";
    checkAll(out, checker, keys, warnings);

    // No sample key expires within the thresholds today; Rita's OpenPGP key and the person
    // certificates end on 2036-01-01, so the clock is set shortly before that.
    const QDateTime shortlyBefore(QDate(2035, 12, 23), QTime(12, 0), QTimeZone::utc());
    checker.setTimeProviderForTest(std::make_shared<FixedClock>(shortlyBefore));
    out << "With the checker's clock set to " << shortlyBefore.toString(QLatin1String(dateFormat))
        << ", shortly before the sample keys that end on 2036-01-01:\n";
    checkAll(out, checker, keys, warnings);

    // The rich text itself: user IDs and names are escaped, so "<rita@example.com>" stays visible.
    for (const GpgME::Key &key : keys) {
        if (QByteArray(key.userID(0).id()).contains("rita@example.com")) {
            Tamber::ExpiryChecker quiet(config.settings());
            quiet.setTimeProviderForTest(std::make_shared<FixedClock>(shortlyBefore));
            QObject::connect(&quiet, &Tamber::ExpiryChecker::expiryMessage, &quiet,
                             [&out](const GpgME::Key &, const QString &message) {
                                 out << "Rich text of Rita's warning: " << message << "\n";
                             });
            quiet.checkKey(key, Tamber::ExpiryChecker::EncryptionKey);
        }
    }
});
