// The audit log of a finished GnuPG operation: its HTML text and the error that fetching it gave.
#pragma once

#include <gpgme++/error.h>

#include <QDebug>
#include <QString>
#include <QUrl>

#include <memory>

namespace QGpgME
{
class Job;
}

namespace Tamber
{
class AuditLogEntry
{
public:
    // Empty text, no error.
    AuditLogEntry();
    explicit AuditLogEntry(const GpgME::Error &error);
    AuditLogEntry(const QString &text, const GpgME::Error &error);
    ~AuditLogEntry();

    // Copies are deep. A moved-from entry is an empty one (empty text, no error), so that
    // containers and algorithms may read or assign to it like to any other value.
    AuditLogEntry(const AuditLogEntry &other);
    AuditLogEntry &operator=(const AuditLogEntry &other);
    AuditLogEntry(AuditLogEntry &&other) noexcept;
    AuditLogEntry &operator=(AuditLogEntry &&other) noexcept;

    // The job's audit log and the error of fetching it; the empty entry for a null job.
    static AuditLogEntry fromJob(const QGpgME::Job *job);

    GpgME::Error error() const;
    QString text() const;

    // A copy of urlTemplate whose query gains the item "log" holding the text, so that a host can
    // show the log from a link. Empty when the log could not be fetched or is empty.
    QUrl asUrl(const QUrl &urlTemplate) const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}

// Writes "AuditLogEntry(<error text>, <log text>)".
QDebug operator<<(QDebug debug, const Tamber::AuditLogEntry &auditLog);
