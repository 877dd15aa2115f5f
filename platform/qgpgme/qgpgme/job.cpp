#include <qgpgme/job.h>

#include <gpg-error.h>

namespace QGpgME
{
class Job::Private
{
};

Job::Job(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    registerMetaTypes();
}

Job::~Job() = default;

GpgME::Context *Job::context(Job *job)
{
    return job ? job->engineContext() : nullptr;
}

GpgME::Context *Job::engineContext() const
{
    return nullptr;
}

QString Job::auditLogAsHtml() const
{
    return QString();
}

GpgME::Error Job::auditLogError() const
{
    return GpgME::Error::fromCode(GPG_ERR_NO_DATA, GPG_ERR_SOURCE_GPGME);
}

bool Job::isAuditLogSupported() const
{
    return auditLogError().code() != GPG_ERR_NOT_IMPLEMENTED;
}
}
