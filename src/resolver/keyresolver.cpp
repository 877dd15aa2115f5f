/*
 * Drives one key choice from the inputs to the keysResolved() signal. The setters pass their
 * values on to the core, and start() lets the core resolve them. A complete result is stored and
 * reported at once unless approval was asked for; otherwise the result goes into a dialog request,
 * and the dialog's accepted or rejected signal reports the outcome later. Before the dialog is
 * built, addresses still without keys may be filled from key groups.
 */
#include "resolver/keyresolver.h"

#include "resolver/approvaldialogs_p.h"
#include "resolver/keyresolvercore.h"

#include "environment/librarylog.h"
#include "keycache/keycache.h"
#include "keycache/keygroup.h"
#include "presentation/formatting_summaries.h"

#include <QDialog>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Tamber
{
namespace
{
// Null keys last; then by the name and address the user sees, then by fingerprint.
std::vector<GpgME::Key> sortedForDisplay(const KeyGroup::Keys &members)
{
    // Keeps the display text beside its key, so that it is built once per key and not in each
    // comparison.
    struct Entry {
        GpgME::Key key;
        QString text;
    };
    std::vector<Entry> entries;
    entries.reserve(members.size());
    for (const GpgME::Key &key : members) {
        entries.push_back({key, key.isNull() ? QString() : Formatting::nameAndEmailForSummaryLine(key)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        // A null key is not less than anything, including another null key. Without this check
        // first, two null keys would each count as less than the other, which breaks the ordering
        // std::sort requires.
        if (a.key.isNull()) {
            return false;
        }
        if (b.key.isNull()) {
            return true;
        }
        const int byText = QString::localeAwareCompare(a.text, b.text);
        if (byText != 0) {
            return byText < 0;
        }
        const char *fprA = a.key.primaryFingerprint();
        const char *fprB = b.key.primaryFingerprint();
        // A missing fingerprint counts as an empty string, because strcmp() must not be given a
        // null pointer.
        return std::strcmp(fprA ? fprA : "", fprB ? fprB : "") < 0;
    });
    std::vector<GpgME::Key> keys;
    keys.reserve(entries.size());
    for (Entry &entry : entries) {
        keys.push_back(std::move(entry.key));
    }
    return keys;
}
}

class KeyResolver::Private
{
public:
    Private(KeyResolver *q, bool encrypt, bool sign, GpgME::Protocol format, bool allowMixed)
        : q(q)
        , core(encrypt, sign, format)
        , format(format)
        , encrypt(encrypt)
        , sign(sign)
        , allowMixed(allowMixed)
        , cache(KeyCache::instance())
    {
        // The core starts with mixing allowed, so the caller's choice has to reach it before the
        // first resolve().
        core.setAllowMixedProtocols(allowMixed);
    }

    ~Private()
    {
        // Null if no dialog was shown or its parent has already deleted it, and deleting null does
        // nothing.
        delete dialog.data();
    }

    Private(const Private &) = delete;
    Private &operator=(const Private &) = delete;

    void showApprovalDialog(const KeyResolverCore::Result &resolved, QWidget *parent);
    Solution expandUnresolvedGroups(Solution solution) const;

    KeyResolver *const q;
    KeyResolverCore core;
    Solution result;
    const GpgME::Protocol format;
    const bool encrypt;
    const bool sign;
    const bool allowMixed;
    const std::shared_ptr<const KeyCache> cache;
    // Guarded: a parent widget that goes first takes the dialog with it.
    QPointer<QDialog> dialog;
    Qt::WindowFlags dialogWindowFlags;
};

// Addresses without a key of their own that name a group get the group's keys, so that the user
// sees them in the dialog even when the core rejected the group.
KeyResolver::Solution KeyResolver::Private::expandUnresolvedGroups(Solution solution) const
{
    // Works on its own copy of the solution, so the core's result stays as it was.
    for (auto it = solution.encryptionKeys.begin(); it != solution.encryptionKeys.end(); ++it) {
        if (!it.value().empty()) {
            continue;
        }
        const QString &address = it.key();
        // If the cache has an encryption key for the address itself, the list stays empty even
        // when a group of that name exists; the group only stands in for a missing key.
        if (!cache->findBestByMailBox(address.toUtf8().constData(), solution.protocol, KeyCache::UsageEncrypt).isNull()) {
            continue;
        }
        const KeyGroup group = cache->findGroup(address, solution.protocol, KeyCache::UsageEncrypt);
        if (group.isNull()) {
            continue;
        }
        qCDebug(TAMBER_LOG) << "expandUnresolvedGroups"
                            << "Expanding unresolved" << address << "with matching group";
        it.value() = sortedForDisplay(group.keys());
    }
    return solution;
}

void KeyResolver::Private::showApprovalDialog(const KeyResolverCore::Result &resolved, QWidget *parent)
{
    ApprovalDialogRequest request;
    request.encrypt = encrypt;
    request.sign = sign;
    request.sender = core.normalizedSender();
    request.preferredSolution = expandUnresolvedGroups(resolved.solution);
    request.alternativeSolution = expandUnresolvedGroups(resolved.alternative);
    request.allowMixed = allowMixed;
    request.forcedProtocol = format;
    request.parent = parent;
    request.flags = dialogWindowFlags;

    const ApprovalDialog approval = ApprovalDialogs::create(request);

    if (dialog) {
        // Not deleted at once: this may run from a handler of the old dialog's own signals.
        dialog->disconnect(q);
        dialog->hide();
        // The event loop deletes the old dialog later; the pointer is free for the new one at
        // once.
        dialog->deleteLater();
    }
    dialog = approval.dialog;

    // Without a dialog nobody can approve the keys, so the outcome is reported as a refusal and
    // the stored result stays unchanged.
    if (!dialog) {
        qCWarning(TAMBER_LOG) << "No approval dialog available; the keys count as not approved.";
        Q_EMIT q->keysResolved(false, false);
        return;
    }
    // A copy for the handler to capture, as the local approval is gone by the time the user
    // answers.
    const std::function<Solution()> acceptedSolution = approval.acceptedSolution;
    QObject::connect(dialog, &QDialog::accepted, q, [this, acceptedSolution]() {
        // Stored before the signal is sent, because its receivers read result() from their
        // handlers.
        result = acceptedSolution ? acceptedSolution() : Solution();
        Q_EMIT q->keysResolved(true, false);
    });
    QObject::connect(dialog, &QDialog::rejected, q, [this]() {
        Q_EMIT q->keysResolved(false, false);
    });
    // Returns without waiting for the user, so start() ends while the dialog is still open. The
    // answer arrives through the connections made above.
    dialog->open();
}

KeyResolver::KeyResolver(bool encrypt, bool sign, GpgME::Protocol format, bool allowMixed)
    : d(std::make_unique<Private>(this, encrypt, sign, format, allowMixed))
{
}

KeyResolver::~KeyResolver() = default;

void KeyResolver::setRecipients(const QStringList &addresses)
{
    d->core.setRecipients(addresses);
}

void KeyResolver::setSender(const QString &address)
{
    d->core.setSender(address);
}

void KeyResolver::setOverrideKeys(const QMap<GpgME::Protocol, QMap<QString, QStringList>> &overrides)
{
    d->core.setOverrideKeys(overrides);
}

void KeyResolver::setSigningKeys(const QStringList &fingerprints)
{
    d->core.setSigningKeys(fingerprints);
}

void KeyResolver::setPreferredProtocol(GpgME::Protocol protocol)
{
    d->core.setPreferredProtocol(protocol);
}

void KeyResolver::setMinimumValidity(int validity)
{
    d->core.setMinimumValidity(validity);
}

void KeyResolver::setDialogWindowFlags(Qt::WindowFlags flags)
{
    d->dialogWindowFlags = flags;
}

void KeyResolver::start(bool showApproval, QWidget *parentWidget)
{
    qCDebug(TAMBER_LOG) << "Starting ";
    if (!d->sign && !d->encrypt) {
        // With neither signing nor encryption wanted there are no keys to choose, and the message
        // may go out as it is.
        Q_EMIT keysResolved(true, true);
        return;
    }
    const KeyResolverCore::Result resolved = d->core.resolve();
    // The flags combine Complete with the protocol bits, so the bit is tested on its own instead
    // of comparing the whole value.
    if (resolved.flags & KeyResolverCore::Complete) {
        if (!showApproval) {
            d->result = resolved.solution;
            Q_EMIT keysResolved(true, false);
            return;
        }
        qCDebug(TAMBER_LOG) << "No need for the user showing approval anyway.";
    }
    // Reached by incomplete and contradictory resolutions, and by complete ones when approval was
    // asked for. After contradictory overrides both solutions are empty, and the dialog starts
    // without keys from the core.
    d->showApprovalDialog(resolved, parentWidget);
}

KeyResolver::Solution KeyResolver::result() const
{
    return d->result;
}
}
