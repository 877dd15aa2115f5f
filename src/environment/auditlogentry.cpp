#include "environment/auditlogentry.h"

#include "environment/gpgmecompat.h"
#include "environment/librarylog.h"

#include <qgpgme/job.h>

#include <QUrlQuery>

namespace
{
// libgpg-error codes (without source) by which a job says that it has no audit log.
constexpr int noDataCode = 58;
constexpr int notImplementedCode = 69;

// The same text that the library's error formatting gives; computed here because the environment
// layer must not depend on the display texts built above it.
QString errorText(const GpgME::Error &error)
{
    return QString::fromLocal8Bit(Tamber::GpgMECompat::asStdString(error));
}

// QUrlQuery takes a value as already percent-encoded: "%41" in it would come back as "A". Encoding
// the text first makes the fully decoded value equal the log exactly. The query delimiters (and
// "+", which form decoders read as a space) must be encoded as well, or a log holding "&" or "="
// would read back as several items.
QString encodedQueryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
}

namespace Tamber
{
class AuditLogEntry::Private
{
public:
    QString text;
    GpgME::Error error;
};

AuditLogEntry::AuditLogEntry()
    : AuditLogEntry(QString(), GpgME::Error())
{
}

AuditLogEntry::AuditLogEntry(const GpgME::Error &error)
    : AuditLogEntry(QString(), error)
{
}

AuditLogEntry::AuditLogEntry(const QString &text, const GpgME::Error &error)
    : d(new Private{text, error})
{
}

AuditLogEntry::~AuditLogEntry() = default;

AuditLogEntry::AuditLogEntry(const AuditLogEntry &other)
    : d(new Private(*other.d))
{
}

AuditLogEntry &AuditLogEntry::operator=(const AuditLogEntry &other)
{
    *d = *other.d;
    return *this;
}

// The source keeps a record of its own, emptied: only an allocation failure could stop that, and
// it ends the program like any allocation failure in a Qt value type.
AuditLogEntry::AuditLogEntry(AuditLogEntry &&other) noexcept
    : d(new Private{std::move(other.d->text), other.d->error})
{
    *other.d = Private();
}

AuditLogEntry &AuditLogEntry::operator=(AuditLogEntry &&other) noexcept
{
    if (this != &other) {
        d.swap(other.d);
        *other.d = Private();
    }
    return *this;
}

AuditLogEntry AuditLogEntry::fromJob(const QGpgME::Job *job)
{
    if (!job) {
        return AuditLogEntry();
    }
    // The text is asked first: a job may learn its audit-log error only while fetching the text.
    const QString text = job->auditLogAsHtml();
    const GpgME::Error error = job->auditLogError();
    return AuditLogEntry(text, error);
}

GpgME::Error AuditLogEntry::error() const
{
    return d->error;
}

QString AuditLogEntry::text() const
{
    return d->text;
}

QUrl AuditLogEntry::asUrl(const QUrl &urlTemplate) const
{
    const int code = d->error.code();
    if (code == noDataCode) {
        qCDebug(TAMBER_LOG) << "asUrl" << "not showing link (not available)";
        return QUrl();
    }
    if (code == notImplementedCode) {
        qCDebug(TAMBER_LOG) << "asUrl" << "not showing link (not implemented)";
        return QUrl();
    }
    if (code != 0) {
        qCDebug(TAMBER_LOG) << "asUrl" << "Error Retrieving Audit Log:" << errorText(d->error);
        return QUrl();
    }
    if (d->text.isEmpty()) {
        return QUrl();
    }

    QUrl url(urlTemplate);
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("log"), encodedQueryValue(d->text));
    url.setQuery(query);
    return url;
}
}

QDebug operator<<(QDebug debug, const Tamber::AuditLogEntry &auditLog)
{
    const bool spacing = debug.autoInsertSpaces();
    debug.setAutoInsertSpaces(false);
    debug << "AuditLogEntry(" << errorText(auditLog.error()) << ", " << auditLog.text() << ")";
    debug.setAutoInsertSpaces(spacing);
    // One blank after the entry when the stream separates its items, as for any other value.
    return debug.maybeSpace();
}
