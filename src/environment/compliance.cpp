/*
 * Answers questions about GnuPG's "de-vs" mode by asking for gpg's options on each call and
 * combining them with the engine version, fixed name lists and GpgME key data. Outside the mode
 * the checks for algorithms, keys and user IDs pass at once, while those about the installation
 * itself give false. The algorithm lists are filled into file-level vectors on first use and
 * handed out by reference, so their order and the moment of the first call matter. The state's
 * name and button look follow from the same answers, with a configured key filter's name taking
 * precedence over the built-in text.
 */
#include "environment/compliance.h"

#include "environment/cryptoconfigvalues.h"
#include "environment/engineversion.h"
#include "environment/i18n_p.h"
#include "environment/keyhelpers.h"
#include "environment/librarylog.h"
#include "presentation/keydebug.h"
#include "presentation/keyfilter.h"
#include "presentation/keyfiltermanager.h"

#include <qgpgme/cryptoconfig.h>
#include <zf/zfcolorscheme.h>

#include <QIcon>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace Tamber
{
namespace
{
// compliantAlgorithms() keeps this order in the mode. A name added here is accepted by
// algorithmIsCompliant() at once, but compliantAlgorithms() offers it only if
// availableAlgorithms() lists it too.
const std::vector<std::string> compliantAlgorithmNames = {
    "brainpoolP256r1", "brainpoolP384r1", "brainpoolP512r1", "rsa3072", "rsa4096", "ky768_bp256", "ky1024_bp384",
};
const std::vector<std::string> preferredAlgorithmNames = {"curve25519", "brainpoolP256r1", "rsa3072", "rsa2048"};
const std::vector<std::string> ignoredAlgorithmNames = {"secp256k1"};
// Gives the functions that return a reference something lasting to refer to when the protocol is
// not supported.
const std::vector<std::string> noAlgorithms;

// Filled on first use, never refilled: the installation is taken as it was then.
std::vector<std::string> availableOpenPGPAlgorithms;
std::vector<std::string> availableCMSAlgorithms;
std::vector<std::string> compliantOpenPGPAlgorithms;
std::vector<std::string> compliantCMSAlgorithms;
std::vector<std::string> preferredCompliantAlgorithmNames;

// Set once the test flag's storage has been destroyed: from then on the process is shutting down and
// the option tree may be gone, so the mode reads as inactive without touching it. A plain bool has
// no destructor and stays readable until the very end. The flag is defined after the lists, so it
// goes before them.
bool shuttingDown = false;

struct TestFlag {
    bool forceUsageOfCompliance = false;
    ~TestFlag()
    {
        shuttingDown = true;
    }
};
TestFlag testFlag;

constexpr int betaComplianceThreshold = 2000;

int complianceValue()
{
    return getCryptoConfigIntValue("gpg", "compliance_de_vs", 0);
}

bool contains(const std::vector<std::string> &list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool isUsable(const GpgME::Subkey &subkey)
{
    return !subkey.isExpired() && !subkey.isRevoked();
}

// A subkey that can also sign, encrypt or certify is not exempt and needs the compliance mark.
bool isAuthenticationOnly(const GpgME::Subkey &subkey)
{
    return subkey.canAuthenticate() && !subkey.canSign() && !subkey.canEncrypt() && !subkey.canCertify();
}

// The list mode is a set of flags, hence the bit test. Without Validate, the user ID validities
// read from the key cannot be relied on.
bool wasListedWithValidation(const GpgME::Key &key)
{
    return (key.keyListMode() & GpgME::Validate) != 0;
}

// The display name of the key filter with this id that the user may have configured for the
// compliance states, or a null string. The filter is held by copy: a reload of the manager's list
// while the name is read must not pull it away.
QString configuredFilterName(const char *filterId)
{
    const std::shared_ptr<KeyFilter> filter = KeyFilterManager::instance()->keyFilterByID(QString::fromLatin1(filterId));
    return filter ? filter->name() : QString();
}

QString stateName(bool compliant)
{
    const QString configured = configuredFilterName(compliant ? "de-vs-filter" : "not-de-vs-filter");
    // A missing filter and a filter with an empty name both lead to the built-in text.
    if (!configured.isEmpty()) {
        return configured;
    }
    return compliant ? zfi18nd(translationDomain, "VS-NfD compliant").toString()
                     : zfi18nd(translationDomain, "Not VS-NfD compliant").toString();
}

// Walks the compliant names and keeps those that are available, so the result follows the order of
// compliantAlgorithmNames. For CMS, with rsa2048, rsa3072 and rsa4096 available, rsa3072 and
// rsa4096 remain. An empty cache counts as not yet filled.
const std::vector<std::string> &cachedCompliantAlgorithms(std::vector<std::string> &cache, GpgME::Protocol protocol)
{
    if (cache.empty()) {
        const std::vector<std::string> &available = availableAlgorithms(protocol);
        std::copy_if(compliantAlgorithmNames.begin(), compliantAlgorithmNames.end(), std::back_inserter(cache),
                     [&available](const std::string &name) {
                         return contains(available, name);
                     });
    }
    return cache;
}
}

namespace DeVSCompliance
{
bool isActive()
{
    // Has to come before the option is read, since destructors of other static objects may still
    // ask during shutdown.
    if (shuttingDown) {
        return false;
    }
    return getCryptoConfigStringValue("gpg", "compliance") == QLatin1String("de-vs");
}

bool isCompliant()
{
    if (!isActive()) {
        return false;
    }
    // These versions are compliant but do not report it through "compliance_de_vs".
    if (engineIsVersion(2, 2, 28) && !engineIsVersion(2, 2, 34)) {
        // Version 2.2.30, for example, has reached 2.2.28 but not 2.2.34, so it ends here whatever
        // the option says; 2.2.34 goes on to the option.
        return true;
    }
    return complianceValue() != 0;
}

bool isBetaCompliance()
{
    // The comparison is strict: 2000 is not beta, 2001 is.
    return isActive() && complianceValue() > betaComplianceThreshold;
}

bool algorithmIsCompliant(std::string_view algorithm)
{
    return !isActive() || contains(compliantAlgorithmNames, algorithm);
}

bool allSubkeysAreCompliant(const GpgME::Key &key)
{
    if (!isActive()) {
        return true;
    }
    const std::vector<GpgME::Subkey> subkeys = key.subkeys();
    // The all_of below skips unusable subkeys, so on its own it would accept a key whose subkeys
    // are all expired or revoked, or one that has none.
    if (std::none_of(subkeys.begin(), subkeys.end(), &isUsable)) {
        qCDebug(TAMBER_LOG) << "allSubkeysAreCompliant" << "No usable subkeys found for key" << key;
        return false;
    }
    // Expired, revoked and authentication-only subkeys play no part in compliant operations.
    return std::all_of(subkeys.begin(), subkeys.end(), [](const GpgME::Subkey &subkey) {
        return subkey.isDeVs() || !isUsable(subkey) || isAuthenticationOnly(subkey);
    });
}

bool userIDIsCompliant(const GpgME::UserID &userId)
{
    if (!isActive()) {
        return true;
    }
    const GpgME::Key key = userId.parent();
    // Validities are ordered, so Ultimate passes as well as Full. Other user IDs of the key may be
    // revoked or less valid without affecting this result, unlike in keyIsCompliant().
    return wasListedWithValidation(key) && !userId.isRevoked() && userId.validity() >= GpgME::UserID::Full
        && allSubkeysAreCompliant(key);
}

bool keyIsCompliant(const GpgME::Key &key)
{
    if (!isActive()) {
        return true;
    }
    return wasListedWithValidation(key) && allUserIDsHaveFullValidity(key) && allSubkeysAreCompliant(key);
}

const std::vector<std::string> &compliantAlgorithms(GpgME::Protocol protocol)
{
    // The unfiltered list is returned without touching the compliant caches, so a mode that
    // becomes active later still gets a filtered list.
    if (!isActive()) {
        return availableAlgorithms(protocol);
    }
    switch (protocol) {
    case GpgME::OpenPGP:
        return cachedCompliantAlgorithms(compliantOpenPGPAlgorithms, protocol);
    case GpgME::CMS:
        return cachedCompliantAlgorithms(compliantCMSAlgorithms, protocol);
    default:
        return noAlgorithms;
    }
}

// Unlike compliantAlgorithms(), this keeps the mode of the first call: outside it all four
// preferred names are accepted and stay. In the mode curve25519 and rsa2048 drop out, leaving
// brainpoolP256r1 and rsa3072 in that order. Availability in the installed GnuPG plays no part.
const std::vector<std::string> &preferredCompliantAlgorithms()
{
    if (preferredCompliantAlgorithmNames.empty()) {
        std::copy_if(preferredAlgorithmNames.begin(), preferredAlgorithmNames.end(),
                     std::back_inserter(preferredCompliantAlgorithmNames), [](const std::string &name) {
                         return algorithmIsCompliant(name);
                     });
    }
    return preferredCompliantAlgorithmNames;
}

void decorate(QPushButton *button)
{
    decorate(button, isCompliant());
}

void decorate(QPushButton *button, bool compliant)
{
    if (!button) {
        return;
    }
    button->setIcon(QIcon::fromTheme(compliant ? QStringLiteral("security-high") : QStringLiteral("security-medium")));
    // This is a copy, so the adjusted colours reach the button only through setPalette().
    QPalette palette = button->palette();
    ZfColorScheme::adjustBackground(palette, compliant ? ZfColorScheme::PositiveBackground : ZfColorScheme::NegativeBackground,
                                    button->backgroundRole(), ZfColorScheme::Button);
    button->setPalette(palette);
}

QString name()
{
    return name(isCompliant());
}

QString name(bool compliant)
{
    if (!isActive()) {
        return QString();
    }
    const QString state = stateName(compliant);
    // Only the compliant state can carry the marker: with a value of 2001, "VS-NfD compliant"
    // becomes "VS-NfD compliant (beta)". The mode is known to be active here, so the value alone
    // decides.
    if (compliant && complianceValue() > betaComplianceThreshold) {
        return zfi18ndc(translationDomain, "@info append beta-marker to compliance", "%1 (beta)").subs(state).toString();
    }
    return state;
}
}

namespace Tests::DeVSCompliance
{
void forceUsageOfCompliance(bool force)
{
    testFlag.forceUsageOfCompliance = force;
}
}

// The engine version matters only while the OpenPGP list is being filled: before 2.5.2 it gets 11
// names, from then on 13, with the two ky names last.
const std::vector<std::string> &availableAlgorithms(GpgME::Protocol protocol)
{
    switch (protocol) {
    case GpgME::OpenPGP:
        if (availableOpenPGPAlgorithms.empty()) {
            availableOpenPGPAlgorithms = {"brainpoolP256r1", "brainpoolP384r1", "brainpoolP512r1", "curve25519",
                                          "curve448",        "nistp256",        "nistp384",        "nistp521",
                                          "rsa2048",         "rsa3072",         "rsa4096"};
            // The post-quantum composite algorithms came with GnuPG 2.5.2.
            if (engineIsVersion(2, 5, 2)) {
                availableOpenPGPAlgorithms.insert(availableOpenPGPAlgorithms.end(), {"ky768_bp256", "ky1024_bp384"});
            }
        }
        return availableOpenPGPAlgorithms;
    case GpgME::CMS:
        if (availableCMSAlgorithms.empty()) {
            availableCMSAlgorithms = {"rsa2048", "rsa3072", "rsa4096"};
        }
        return availableCMSAlgorithms;
    default:
        return noAlgorithms;
    }
}

const std::vector<std::string> &preferredAlgorithms()
{
    return preferredAlgorithmNames;
}

const std::vector<std::string> &ignoredAlgorithms()
{
    return ignoredAlgorithmNames;
}

bool gpgComplianceP(const char *mode)
{
    if (!mode) {
        // fromLatin1() turns a null pointer into a null string, which compares equal to an empty
        // one, so without this check a null mode would match an empty option.
        return false;
    }
    const QGpgME::CryptoConfigEntry *entry = getCryptoConfigEntry(QGpgME::cryptoConfig(), "gpg", "compliance");
    return entry && entry->stringValue() == QString::fromLatin1(mode);
}

bool gnupgUsesDeVsCompliance()
{
    return DeVSCompliance::isActive();
}

bool gnupgIsDeVsCompliant()
{
    return DeVSCompliance::isCompliant();
}
}
