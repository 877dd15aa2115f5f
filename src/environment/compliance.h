// GnuPG's compliance mode "de-vs": whether it is active, whether the installed GnuPG is itself
// compliant, which algorithms, keys and user IDs are compliant, and how the user interface names and
// shows the compliance state; also the key algorithms that the certificate-creation dialogs offer,
// since the compliant ones are picked from them.
//
// Everything is read from gpg's options "compliance" and "compliance_de_vs" (through the backend
// configuration getters, so tests can fake them) and from the gpgconf engine version. Nothing about
// the mode is cached; only the algorithm lists are, filled once on first use and kept for the life
// of the process. Meant for the GUI thread.
#pragma once

#include <gpgme++/global.h>
#include <gpgme++/key.h>

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QPushButton;

namespace Tamber
{
namespace DeVSCompliance
{
// gpg's "compliance" option is exactly "de-vs".
bool isActive();
// The mode is active and the installed GnuPG reports itself compliant ("compliance_de_vs" non-zero;
// the versions 2.2.28 to 2.2.33 of gpgconf are compliant without saying so).
bool isCompliant();
// The mode is active and "compliance_de_vs" marks a beta version of the compliant software (> 2000).
bool isBetaCompliance();

// Outside the mode everything counts as compliant.
bool algorithmIsCompliant(std::string_view algorithm);
// Every subkey that is neither expired nor revoked, except authentication-only ones, carries
// GnuPG's compliance mark; false for a key without such a subkey.
bool allSubkeysAreCompliant(const GpgME::Key &key);
// The user ID's key was listed with validation, the user ID is not revoked, has full validity or
// better, and all subkeys of its key are compliant.
bool userIDIsCompliant(const GpgME::UserID &userId);
// The key was listed with validation, all its user IDs have full validity and all its subkeys are
// compliant.
bool keyIsCompliant(const GpgME::Key &key);

// Outside the mode: availableAlgorithms(protocol). In it: those of the available algorithms that
// are compliant; empty for a protocol other than OpenPGP and S/MIME. Kept once computed.
const std::vector<std::string> &compliantAlgorithms(GpgME::Protocol protocol);
// preferredAlgorithms() that are compliant at the first call; never computed again.
const std::vector<std::string> &preferredCompliantAlgorithms();

// Gives the button the icon and the background colour of the compliant or not compliant state;
// does nothing for a null button. The one-argument form shows isCompliant().
void decorate(QPushButton *button);
void decorate(QPushButton *button, bool compliant);

// The display name of the compliant or not compliant state; a null string outside the mode. The
// one-argument form names isCompliant().
QString name();
QString name(bool compliant);
}

namespace Tests::DeVSCompliance
{
// Kept for tests that want to mark a run as forcing the mode; no answer above depends on it.
void forceUsageOfCompliance(bool force);
}

// The key algorithms that can be offered for a new key of the protocol, by GnuPG's names (such as
// "rsa3072" or "brainpoolP256r1"); empty for a protocol other than OpenPGP and S/MIME.
const std::vector<std::string> &availableAlgorithms(GpgME::Protocol protocol);
// The algorithms to offer first, most preferred first.
const std::vector<std::string> &preferredAlgorithms();
// Algorithms never offered even when GnuPG knows them.
const std::vector<std::string> &ignoredAlgorithms();

// gpg's "compliance" option, read directly from the option tree (test overrides do not apply), is
// the given mode; false for a null mode.
bool gpgComplianceP(const char *mode);
// Same as DeVSCompliance::isActive() and DeVSCompliance::isCompliant().
bool gnupgUsesDeVsCompliance();
bool gnupgIsDeVsCompliant();
}
