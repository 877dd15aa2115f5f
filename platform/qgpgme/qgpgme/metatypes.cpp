#include <qgpgme/metatypes.h>

#include <QtGlobal>

#include <mutex>

namespace QGpgME
{
void registerMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The names are the ones moc writes into signal signatures, so that
        // SIGNAL(result(GpgME::KeyListResult,std::vector<GpgME::Key>)) resolves.
        qRegisterMetaType<GpgME::Error>("GpgME::Error");
        qRegisterMetaType<GpgME::Key>("GpgME::Key");
        qRegisterMetaType<GpgME::KeyListResult>("GpgME::KeyListResult");
        qRegisterMetaType<GpgME::Protocol>("GpgME::Protocol");
        qRegisterMetaType<std::vector<GpgME::Key>>("std::vector<GpgME::Key>");
    });
}
}

// Also at load time: a host may connect by signature text before it creates any job.
static void registerMetaTypesAtLoad()
{
    QGpgME::registerMetaTypes();
}
Q_CONSTRUCTOR_FUNCTION(registerMetaTypesAtLoad)
