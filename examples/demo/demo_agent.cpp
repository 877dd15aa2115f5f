/*
 * Prints whether gpg-agent runs, asks it for its version, checks again and then lists the
 * smart-card readers. One error object receives the outcome of the version query and then of the
 * reader query, so it is read before the next call reuses it.
 */
#include "demosections.h"

#include <environment/assuan.h>
#include <environment/gnupg.h>
#include <environment/scdaemon.h>

#include <gpgme++/context.h>
#include <gpgme++/global.h>

#include <memory>

static DemoSectionRegistration registration(25, QStringLiteral("gpg-agent"), [](QTextStream &out) {
    const bool wasRunning = Tamber::Assuan::agentIsRunning();
    out << "gpg-agent runs in " << Tamber::gnupgHomeDirectory() << ": " << (wasRunning ? "yes" : "no") << "\n";
    if (!wasRunning) {
        out << "(asking it anyway: the command launches the agent and retries for up to 7 seconds)\n";
    }
    // The query below can block for seconds, so the text so far is pushed out first.
    out.flush();

    GpgME::Error err;
    std::shared_ptr<GpgME::Context> context = GpgME::Context::createForEngine(GpgME::AssuanEngine, &err);
    const std::string version = Tamber::Assuan::sendDataCommand(context, "GETINFO version", err);
    if (err.code() == 0) {
        out << "GETINFO version: " << QString::fromStdString(version) << "\n";
    } else {
        out << "GETINFO version failed: " << QString::fromLocal8Bit(err.asString()) << "\n";
    }
    // May differ from the first answer, because the query above can have launched the agent.
    out << "gpg-agent runs now: " << (Tamber::Assuan::agentIsRunning() ? "yes" : "no") << "\n";

    const std::vector<std::string> readers = Tamber::SCDaemon::getReaders(err);
    if (err.code() != 0) {
        out << "smart-card readers: (scdaemon answered: " << QString::fromLocal8Bit(err.asString()) << ")\n";
    } else if (readers.empty()) {
        out << "smart-card readers: none\n";
    } else {
        for (const std::string &reader : readers) {
            out << "smart-card reader: " << QString::fromStdString(reader) << "\n";
        }
    }
});
