// The backends of the two protocols and the factory of their jobs.
#pragma once

#include <gpgme++/global.h>

#include <QString>

#include <memory>

namespace QGpgME
{
class KeyGenerationJob;
class KeyListJob;
class ListAllKeysJob;
class QuickJob;

class Protocol
{
public:
    // The process-wide objects come from openpgp() and smime().
    explicit Protocol(GpgME::Protocol protocol);
    virtual ~Protocol();

    Protocol(const Protocol &) = delete;
    Protocol &operator=(const Protocol &) = delete;

    // "OpenPGP" or "SMIME".
    virtual QString name() const;
    // "OpenPGP" or "S/MIME".
    virtual QString displayName() const;
    virtual GpgME::Protocol protocol() const;

    // A new job, owned by the caller until it is started (then it deletes itself once it has
    // reported); null when no engine context can be made.
    virtual ListAllKeysJob *listAllKeysJob(bool includeSigs = false, bool validate = false) const;
    virtual KeyListJob *keyListJob(bool remote = false, bool includeSigs = false, bool validate = false) const;
    virtual KeyGenerationJob *keyGenerationJob() const;
    virtual QuickJob *quickJob() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The OpenPGP (gpg) and S/MIME (gpgsm) backends; null when that engine is not installed.
Protocol *openpgp();
Protocol *smime();
}
