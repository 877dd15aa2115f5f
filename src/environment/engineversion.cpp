/*
 * Parses version strings into three numbers and compares them, either two given strings or an
 * installed engine against a wanted version. An engine query looks in a locked cache first; on a
 * miss it initializes GPGME, checks the engine, parses the reported text and stores the result.
 * Failed reads are not stored, so the next query tries again.
 */
#include "environment/engineversion.h"

#include "environment/gpgmeinit_p.h"
#include "environment/librarylog.h"

#include <gpgme++/engineinfo.h>
#include <gpgme++/error.h>

#include <QMutex>
#include <QRegularExpression>

#include <map>
#include <optional>
#include <tuple>

namespace Tamber
{
namespace
{
struct Version {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

bool operator>=(const Version &a, const Version &b)
{
    // Compares field by field as numbers, so 2.10.0 is later than 2.9.9, which a text comparison
    // would get wrong.
    return std::tie(a.major, a.minor, a.patch) >= std::tie(b.major, b.minor, b.patch);
}

constexpr int invalidEngineErrorCode = 150;

std::optional<Version> parseVersion(const char *text)
{
    if (!text) {
        return std::nullopt;
    }
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("(\\d+)\\.(\\d+)\\.(\\d+)(?:-svn\\d+)?.*")));
    QString candidate = QString::fromLatin1(text);
    QRegularExpressionMatch match = pattern.match(candidate);
    // "2" and "2.4" are short for 2.0.0 and 2.4.0.
    for (int padding = 0; padding < 2 && !match.hasMatch(); ++padding) {
        // "2" becomes "2.0" and then "2.0.0", so two rounds are enough. Text after a short version
        // defeats the padding: "2.4-beta" ends as "2.4-beta.0.0" and is no version.
        candidate += QStringLiteral(".0");
        match = pattern.match(candidate);
    }
    if (!match.hasMatch()) {
        qCDebug(TAMBER_LOG).nospace() << "Can't parse version " << text;
        return std::nullopt;
    }
    Version version;
    int *const numbers[] = {&version.major, &version.minor, &version.patch};
    for (int group = 1; group <= 3; ++group) {
        bool ok = false;
        *numbers[group - 1] = match.capturedView(group).toInt(&ok);
        // The pattern allows any number of digits, so a number too large for int fails here and
        // the whole string is rejected.
        if (!ok) {
            return std::nullopt;
        }
    }
    return version;
}

// Engine versions are asked on every compliance check and algorithm list: after the first
// successful read an answer is one map lookup.
class EngineVersionCache
{
public:
    std::optional<Version> find(GpgME::Engine engine) const
    {
        QMutexLocker locker(&mMutex);
        const auto it = mVersions.find(engine);
        // Returned by value, so the caller holds nothing that refers to the map once the lock is
        // released.
        return it == mVersions.end() ? std::nullopt : std::optional<Version>(it->second);
    }
    void insert(GpgME::Engine engine, const Version &version)
    {
        QMutexLocker locker(&mMutex);
        // emplace keeps an existing entry: when two threads miss at the same time and both read
        // the version, the first one stored stays.
        mVersions.emplace(engine, version);
    }

private:
    mutable QMutex mMutex;
    std::map<GpgME::Engine, Version> mVersions;
};

EngineVersionCache &engineVersionCache()
{
    static EngineVersionCache cache;
    return cache;
}

std::optional<Version> readEngineVersion(GpgME::Engine engine)
{
    ensureGpgMEInitialized();
    // Only this code stops the read. After any other error the version text is still tried, and a
    // null text fails in parseVersion().
    if (GpgME::checkEngine(engine).code() == invalidEngineErrorCode) {
        qCDebug(TAMBER_LOG) << "isVersion: invalid engine. '";
        return std::nullopt;
    }
    const char *versionText = GpgME::engineInfo(engine).version();
    const std::optional<Version> version = parseVersion(versionText);
    if (version) {
        qCDebug(TAMBER_LOG).nospace() << "Parsed " << versionText << " as: " << version->major << "." << version->minor
                                      << "." << version->patch << ".";
    }
    return version;
}
}

bool versionIsAtLeast(const char *minimum, const char *actual)
{
    const std::optional<Version> minimumVersion = parseVersion(minimum);
    if (!minimumVersion) {
        return false;
    }
    const std::optional<Version> actualVersion = parseVersion(actual);
    // A minimum of "2.4" accepts "2.4.0" and rejects "2.3.9".
    return actualVersion && *actualVersion >= *minimumVersion;
}

bool engineIsVersion(int major, int minor, int patch, GpgME::Engine engine)
{
    std::optional<Version> version = engineVersionCache().find(engine);
    if (!version) {
        version = readEngineVersion(engine);
        if (!version) {
            return false;
        }
        engineVersionCache().insert(engine, *version);
    }
    return *version >= Version{major, minor, patch};
}
}
