/*
 * Resolves keys for five sample messages and prints the outcome of each, then resolves one more
 * through the signal-based resolver. Every row of a scenario table goes through a fresh
 * synchronous core, and the flags, the solution and a non-empty alternative are written to the
 * text stream. The last part learns its result in a slot and prints it with the same helper. All
 * of this sits in a lambda that a static object registers before main() starts, so nothing is
 * resolved until the host runs the section.
 */
#include "demosections.h"

#include <keycache/keycache.h>
#include <presentation/formatting_keytexts.h>
#include <presentation/formatting_summaries.h>
#include <resolver/keyresolver.h>
#include <resolver/keyresolvercore.h>

#include <gpgme++/key.h>

#include <QStringList>

#include <memory>
#include <vector>

namespace
{
const QString owner = QStringLiteral("Otto Owner <owner@example.net>");

// Tests each flag by itself, so one result can carry several names: Complete with UsesOpenPGP
// gives "complete, OpenPGP". With none of the four set the text is empty.
QString flagNames(int flags)
{
    QStringList names;
    if (flags & Tamber::KeyResolverCore::Complete) {
        names << QStringLiteral("complete");
    }
    if (flags & Tamber::KeyResolverCore::UsesOpenPGP) {
        names << QStringLiteral("OpenPGP");
    }
    if (flags & Tamber::KeyResolverCore::UsesCMS) {
        names << QStringLiteral("S/MIME");
    }
    if (flags & Tamber::KeyResolverCore::Failed) {
        names << QStringLiteral("failed");
    }
    return names.join(QStringLiteral(", "));
}

// A solution of no single protocol is mixed, or has no keys.
QString protocolName(GpgME::Protocol protocol)
{
    return protocol == GpgME::UnknownProtocol ? QStringLiteral("mixed or none") : Tamber::Formatting::displayName(protocol);
}

// The blank after "S/MIME" makes both protocol names seven characters wide, so the key IDs line
// up. Whatever is not CMS is labelled OpenPGP.
QString keyText(const GpgME::Key &key)
{
    return QStringLiteral("%1 %2 [%3]")
        .arg(key.protocol() == GpgME::CMS ? QStringLiteral("S/MIME ") : QStringLiteral("OpenPGP"),
             QString::fromLatin1(key.keyID()), Tamber::Formatting::nameAndEmailForSummaryLine(key));
}

void printSolution(QTextStream &out, const QString &title, const Tamber::KeyResolver::Solution &solution)
{
    out << "  " << title << ": " << protocolName(solution.protocol) << "\n";
    out << "    sign with:\n";
    if (solution.signingKeys.empty()) {
        out << "      (no key)\n";
    }
    for (const GpgME::Key &key : solution.signingKeys) {
        out << "      " << keyText(key) << "\n";
    }
    out << "    encrypt to:\n";
    for (auto it = solution.encryptionKeys.cbegin(); it != solution.encryptionKeys.cend(); ++it) {
        out << "      " << qSetFieldWidth(22) << Qt::left << it.key() << qSetFieldWidth(0);
        if (it.value().empty()) {
            out << "(no key)\n";
        }
        // The first key continues the line of the address. Further keys start a line of their own,
        // indented by the 6 blanks and the 22-wide field, so they stand below the first.
        for (std::size_t i = 0; i < it.value().size(); ++i) {
            out << (i ? QStringLiteral("                            ") : QString()) << keyText(it.value()[i]) << "\n";
        }
    }
}

// The scenario table fills this by position, so a change to the member order needs the same change
// in every row there.
struct Scenario {
    QString title;
    QString sender;
    QStringList recipients;
    bool allowMixed;
    GpgME::Protocol preferred;
};

void resolveAndPrint(QTextStream &out, const Scenario &scenario)
{
    // A new core for each scenario keeps recipients and preferences of one message out of the
    // next. All settings have to be made before resolve(), which works on what the core has been
    // told by then.
    Tamber::KeyResolverCore core(true, true);
    core.setAllowMixedProtocols(scenario.allowMixed);
    core.setPreferredProtocol(scenario.preferred);
    core.setSender(scenario.sender);
    core.setRecipients(scenario.recipients);
    const Tamber::KeyResolverCore::Result result = core.resolve();

    out << scenario.title << "\n";
    out << "  sender: " << scenario.sender << "\n";
    out << "  recipients: " << scenario.recipients.join(QStringLiteral(", ")) << "\n";
    out << "  result: " << flagNames(result.flags) << "\n";
    printSolution(out, QStringLiteral("solution"), result.solution);
    // Either kind of key is enough to print the alternative. Without this test, a scenario with no
    // alternative would end in a block that says only "(no key)".
    if (!result.alternative.encryptionKeys.isEmpty() || !result.alternative.signingKeys.empty()) {
        printSolution(out, QStringLiteral("alternative"), result.alternative);
    }
}
}

static DemoSectionRegistration registration(80, QStringLiteral("Key resolution for a message"), [](QTextStream &out) {
    const std::shared_ptr<const Tamber::KeyCache> cache = Tamber::KeyCache::instance();
    out << "Signing and encrypting a message\n\n";

    const QString rita = QStringLiteral("Rita Rsa <rita@example.com>");
    const QString carla = QStringLiteral("carla@example.com");
    const QString bo = QStringLiteral("Bo Both <both@example.com>");
    // The first two rows differ only in allowMixed, so any difference between their results comes
    // from that switch.
    const std::vector<Scenario> scenarios = {
        {QStringLiteral("An OpenPGP and an S/MIME recipient, mixing allowed (incomplete: the sender signs only with OpenPGP)"), owner, {rita, carla}, true,
         GpgME::UnknownProtocol},
        {QStringLiteral("The same without mixing: OpenPGP is proposed, S/MIME offered as alternative"), owner, {rita, carla}, false, GpgME::UnknownProtocol},
        {QStringLiteral("A sender with keys of both protocols, mixing allowed"), bo, {rita, carla}, true, GpgME::UnknownProtocol},
        {QStringLiteral("Both protocols complete, S/MIME preferred"), bo, {QStringLiteral("both@example.com")}, true, GpgME::CMS},
        {QStringLiteral("A recipient without any key"), owner, {QStringLiteral("nobody@example.org")}, true, GpgME::UnknownProtocol},
    };
    for (const Scenario &scenario : scenarios) {
        resolveAndPrint(out, scenario);
        out << "\n";
    }

    // The asynchronous front: a complete resolution is reported at once, without a dialog.
    Tamber::KeyResolver resolver(true, true, GpgME::OpenPGP, false);
    resolver.setSender(owner);
    resolver.setRecipients({rita});
    // Connected before start(), because a signal emitted during start() would otherwise be missed.
    // The slot refers to the stream and the resolver, which both live until the section ends; a
    // result that came later than that would not be printed, as the connection goes with the
    // resolver.
    QObject::connect(&resolver, &Tamber::KeyResolver::keysResolved, &resolver, [&out, &resolver](bool success, bool sendUnencrypted) {
        out << "KeyResolver (OpenPGP, to Rita): keysResolved(success " << (success ? "yes" : "no") << ", send unencrypted "
            << (sendUnencrypted ? "yes" : "no") << ")\n";
        printSolution(out, QStringLiteral("result"), resolver.result());
    });
    resolver.start(false);
});
