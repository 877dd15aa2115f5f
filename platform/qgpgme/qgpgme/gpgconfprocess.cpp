#include "qgpgme/gpgconfprocess_p.h"

#include <QProcess>

#include <gpgme++/engineinfo.h>
#include <gpgme++/error.h>
#include <gpgme++/global.h>

namespace QGpgME::GpgConf
{
namespace
{
// gpgconf answers in well under a second; a gpgconf that hangs must not freeze the caller forever.
constexpr int StartTimeoutMs = 10000;
constexpr int FinishTimeoutMs = 30000;

void initializeGpgME()
{
    // gpgme_check_version() must precede any other GPGME call.
    static const bool initialized = [] {
        GpgME::initializeLibrary();
        return true;
    }();
    Q_UNUSED(initialized)
}

QString commandLine(const QString &program, const QStringList &arguments)
{
    return (QStringList{program} + arguments).join(QLatin1Char(' '));
}

QString stderrText(QProcess &process)
{
    return QString::fromUtf8(process.readAllStandardError()).trimmed();
}
}

QString programPath()
{
    initializeGpgME();
    const GpgME::EngineInfo info = GpgME::engineInfo(GpgME::GpgConfEngine);
    return info.isNull() || !info.fileName() ? QString() : QString::fromLocal8Bit(info.fileName());
}

bool isAvailable()
{
    initializeGpgME();
    return GpgME::checkEngine(GpgME::GpgConfEngine).code() == 0 && !programPath().isEmpty();
}

RunResult run(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    RunResult result;
    const QString command = commandLine(program, arguments);
    if (program.isEmpty()) {
        result.error = QStringLiteral("no gpgconf program is known");
        return result;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(StartTimeoutMs)) {
        result.error = QStringLiteral("%1: could not be started: %2").arg(command, process.errorString());
        return result;
    }
    if (!input.isEmpty()) {
        process.write(input);
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(FinishTimeoutMs)) {
        process.kill();
        process.waitForFinished(StartTimeoutMs);
        result.error = QStringLiteral("%1: did not finish in time").arg(command);
        return result;
    }
    result.standardOutput = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit) {
        result.error = QStringLiteral("%1: crashed").arg(command);
        return result;
    }
    if (process.exitCode() != 0) {
        const QString message = stderrText(process);
        result.error = QStringLiteral("%1: exit code %2%3")
                           .arg(command)
                           .arg(process.exitCode())
                           .arg(message.isEmpty() ? QString() : QStringLiteral(": ") + message);
        return result;
    }
    result.succeeded = true;
    return result;
}
}
