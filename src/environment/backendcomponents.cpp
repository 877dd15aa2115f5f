/*
 * Runs gpgconf and turns the lines it prints into about-dialog entries. backendComponents() checks
 * the engine version first, then has the program run with a time limit and passes its output line
 * by line to a parser that knows two line beginnings. backendVersionInfo() is a plain text form of
 * the same list and so costs a run of its own.
 */
#include "environment/backendcomponents.h"

#include "environment/engineversion.h"
#include "environment/gnupg.h"
#include "environment/i18n_p.h"
#include "environment/librarylog.h"

#include <QProcess>

#include <optional>

namespace Tamber
{
namespace
{
// The calling thread is blocked for the run, so this limits how long a host can stand still.
constexpr int showVersionsTimeoutMs = 1000;

// The version is the third word of a line such as "* GnuPG 2.4.5 (0000000)".
QString versionOfLine(const QByteArray &line)
{
    // Splits at single blanks: the example gives "*", "GnuPG", "2.4.5" and "(0000000)", and index
    // 2 is the version. A line with fewer than three words gives an empty version, and the
    // component is still listed.
    const QList<QByteArray> fields = line.split(' ');
    return fields.size() >= 3 ? QString::fromLatin1(fields.at(2)) : QString();
}

std::optional<ZfAboutComponent> componentOfLine(const QByteArray &line)
{
    if (line.startsWith("* GnuPG")) {
        return ZfAboutComponent(QStringLiteral("GnuPG"),
                                zfi18ndcS(translationDomain, "@info", "GnuPG provides support for OpenPGP/LibrePGP and S/MIME."),
                                versionOfLine(line), QStringLiteral("https://gnupg.org/"), ZfAboutComponent::GPL_V3);
    }
    if (line.startsWith("* Libgcrypt")) {
        return ZfAboutComponent(QStringLiteral("Libgcrypt"),
                                zfi18ndcS(translationDomain, "@info", "Libgcrypt is a general purpose cryptographic library."),
                                versionOfLine(line), QStringLiteral("https://www.gnupg.org/software/libgcrypt/"),
                                ZfAboutComponent::LGPL_V2_1);
    }
    return std::nullopt;
}

// gpgconf's output, or nothing when it could not run, timed out, crashed or failed.
std::optional<QByteArray> runShowVersions()
{
    qCDebug(TAMBER_LOG) << "Running gpgconf --show-versions ...";
    // Local, so that a gpgconf still running after the time-out is ended on return.
    QProcess process;
    process.start(gpgConfPath(), {QStringLiteral("--show-versions")});
    // waitForFinished() also returns false when the program could not start, so the error is asked
    // for as well; such cases go on to the next test, which logs the details.
    if (!process.waitForFinished(showVersionsTimeoutMs) && process.error() == QProcess::Timedout) {
        qCDebug(TAMBER_LOG) << "Running gpgconf --show-versions timed out after 1 second.";
        return std::nullopt;
    }
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCDebug(TAMBER_LOG) << "Running gpgconf --show-versions failed:" << process.errorString();
        qCDebug(TAMBER_LOG) << "gpgconf stderr:" << QString::fromUtf8(process.readAllStandardError());
        qCDebug(TAMBER_LOG) << "gpgconf stdout:" << QString::fromUtf8(process.readAllStandardOutput());
        return std::nullopt;
    }
    QByteArray output = process.readAllStandardOutput();
    // With Windows line ends the split at "\n" would leave a "\r" on the last word of a line,
    // which can be the version.
    output.replace("\r\n", "\n");
    qCDebug(TAMBER_LOG) << "gpgconf stdout:" << output;
    return output;
}
}

QList<ZfAboutComponent> backendComponents()
{
    // Older gpgconf has no --show-versions.
    if (!engineIsVersion(2, 2, 24, GpgME::GpgConfEngine)) {
        return {};
    }
    const std::optional<QByteArray> output = runShowVersions();
    if (!output) {
        return {};
    }
    QList<ZfAboutComponent> components;
    const QList<QByteArray> lines = output->split('\n');
    for (const QByteArray &line : lines) {
        // Lines about other components give nothing and are passed over; the order of the output
        // is kept.
        if (std::optional<ZfAboutComponent> component = componentOfLine(line)) {
            components.append(*component);
        }
    }
    return components;
}

QStringList backendVersionInfo()
{
    QStringList lines;
    const QList<ZfAboutComponent> components = backendComponents();
    for (const ZfAboutComponent &component : components) {
        lines.append(component.name() + QLatin1Char(' ') + component.version());
    }
    return lines;
}
}
