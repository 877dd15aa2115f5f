// What the expiry checker tests share: a clock that the tests set, a record of the warnings a
// checker emits, keys made in the test's own GnuPG home, and the rendered form of a warning.
#pragma once

#include <presentation/expirychecker.h>
#include <presentation/timeprovider.h>

#include "keylisting.h"
#include "testenvironment.h"

#include <gpgme++/key.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QTest>
#include <QTimeZone>

#include <memory>
#include <vector>

namespace ExpiryTests
{
using Tamber::ExpiryChecker;

constexpr qint64 day = 86400;
constexpr qint64 hour = 3600;

// "now" is whatever the test says; today is the date of that moment in the clock's zone.
class FixedClock : public Tamber::TimeProvider
{
public:
    FixedClock(qint64 secsSinceEpoch, const QTimeZone &zone)
        : mSecs(secsSinceEpoch)
        , mZone(zone)
    {
    }
    qint64 currentSecsSinceEpoch() const override
    {
        return mSecs;
    }
    QDate currentDate() const override
    {
        return QDateTime::fromSecsSinceEpoch(mSecs, mZone).date();
    }
    QTimeZone timeZone() const override
    {
        return mZone;
    }

private:
    qint64 mSecs;
    QTimeZone mZone;
};

// The fixed-offset zone in which the moment falls at noon, so that a few hours either side of it
// stay on its day whatever time of day the key was made.
inline QTimeZone zoneWithNoonAt(qint64 secsSinceEpoch)
{
    qint64 offset = (12 * hour - secsSinceEpoch % day + day) % day;
    if (offset > 12 * hour) {
        offset -= day;
    }
    return QTimeZone(int(offset));
}

// A clock `offset` seconds after the expiration (negative: before it), in the zone where the
// expiration falls at noon.
inline std::shared_ptr<FixedClock> clockAt(qint64 expiration, qint64 offset)
{
    return std::make_shared<FixedClock>(expiration + offset, zoneWithNoonAt(expiration));
}

inline qint64 expirationOf(const GpgME::Subkey &subkey)
{
    return qint64(subkey.expirationTime());
}

// "now" relative to an expiration, what the checker makes of it, and the ending of the warning.
struct Moment {
    const char *name;
    qint64 offset;
    ExpiryChecker::ExpirationStatus status;
    qint64 days;
    const char *ending;
};
inline const Moment moments[] = {
    {"in 5 days", -5 * day, ExpiryChecker::ExpiresSoon, 5, "expires in 5 days."},
    {"tomorrow", -day, ExpiryChecker::ExpiresSoon, 1, "expires tomorrow."},
    // 13 hours before a noon expiry is 23:00 of the day before: days are counted by dates.
    {"in 13 hours, tomorrow", -13 * hour, ExpiryChecker::ExpiresSoon, 1, "expires tomorrow."},
    {"later today", -hour, ExpiryChecker::ExpiresSoon, 0, "expires today."},
    {"at this second", 0, ExpiryChecker::Expired, 0, "expired less than a day ago."},
    {"earlier today", hour, ExpiryChecker::Expired, 0, "expired less than a day ago."},
    {"13 hours ago, yesterday", 13 * hour, ExpiryChecker::Expired, 1, "expired yesterday."},
    {"yesterday", day, ExpiryChecker::Expired, 1, "expired yesterday."},
    {"3 days ago", 3 * day, ExpiryChecker::Expired, 3, "expired 3 days ago."},
};

// One row per moment of the warning about a key itself, for the columns flags, offset, status,
// duration and message.
inline void addKeyMessageRows(const char *wordingName, ExpiryChecker::CheckFlags flags, const char *subject,
                              const QString &description)
{
    for (const Moment &moment : moments) {
        const QString message = QStringLiteral("<p>%1</p><p align=center>%2</p><p>%3</p>")
                                    .arg(QLatin1String(subject), description, QLatin1String(moment.ending));
        QTest::addRow("%s, %s", wordingName, moment.name) << int(flags) << moment.offset << int(moment.status) << moment.days << message;
    }
}

struct Warning {
    GpgME::Key key;
    QString message;
    ExpiryChecker::ExpiryInformation info;
    bool isNewMessage;
};

// Every expiryMessage of the checker, in order.
class WarningRecorder
{
public:
    explicit WarningRecorder(const ExpiryChecker &checker)
    {
        QObject::connect(&checker, &ExpiryChecker::expiryMessage, &checker,
                         [this](const GpgME::Key &key, const QString &message, ExpiryChecker::ExpiryInformation info,
                                bool isNewMessage) {
                             warnings.push_back({key, message, info, isNewMessage});
                         });
    }
    std::vector<Warning> warnings;
};

inline QByteArray fingerprintOf(const GpgME::Key &key)
{
    return QByteArray(key.primaryFingerprint());
}

// The text a rich-text widget shows for a warning.
inline QString rendered(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// gpg on the test's home, unattended; the output is returned, a failure is reported as a warning
// with gpg's own words and gives a null array.
inline QByteArray gpg(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QByteArray output;
    QByteArray errors;
    const QStringList unattended{QStringLiteral("--batch"), QStringLiteral("--no-tty"), QStringLiteral("--passphrase="),
                                 QStringLiteral("--pinentry-mode"), QStringLiteral("loopback")};
    const int code = Tamber::Tests::runGnuPG(QStringLiteral("gpg"), unattended + arguments, input, &output, &errors);
    if (code != 0) {
        qWarning("gpg %s failed (%d): %s", qPrintable(arguments.join(QLatin1Char(' '))), code, errors.constData());
        return QByteArray();
    }
    return output.isNull() ? QByteArray("") : output;
}

// Makes an OpenPGP key with `gpg --quick-gen-key` and returns its fingerprint (empty on failure).
inline QByteArray generateKey(const QString &userId, const QString &algorithm, const QString &usage,
                              const QString &expiration)
{
    if (gpg({QStringLiteral("--quick-gen-key"), userId, algorithm, usage, expiration}).isNull()) {
        return QByteArray();
    }
    const QByteArray listing = gpg({QStringLiteral("--with-colons"), QStringLiteral("--list-keys"), QStringLiteral("--"), userId});
    for (const QByteArray &line : listing.split('\n')) {
        if (line.startsWith("fpr:")) {
            return line.split(':').value(9);
        }
    }
    return QByteArray();
}

inline bool addSubkey(const QByteArray &fingerprint, const QString &algorithm, const QString &usage,
                      const QString &expiration)
{
    return !gpg({QStringLiteral("--quick-add-key"), QString::fromLatin1(fingerprint), algorithm, usage, expiration}).isNull();
}

// The key as listed now (after all changes made to it).
inline GpgME::Key listedKey(GpgME::Protocol protocol, const QByteArray &fingerprint)
{
    return Tamber::Tests::findKey(Tamber::Tests::listKeys(protocol), fingerprint.constData());
}
}
