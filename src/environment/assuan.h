// Assuan commands to gpg-agent (and through it to scdaemon) on GPGME's Assuan engine. Every call
// blocks the calling thread until the agent has answered; a failed connection is retried after
// launching the agent, for just under seven seconds at most.
//
// The GpgME::Error out-parameter always holds the outcome of the last exchange: callers test it, not
// the emptiness of the result (an empty reply is a valid answer).
#pragma once

#include <gpgme++/error.h>

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GpgME
{
class AssuanTransaction;
class Context;
class DefaultAssuanTransaction;
}

namespace Tamber::Assuan
{
// True when gpg-agent answers "GETINFO version" without error. Neither launches the agent nor
// retries.
bool agentIsRunning();

// The value escaped for an Assuan attribute: the control bytes 0x00-0x1F, "%" and "+" become "%HH"
// (upper-case digits), a space becomes "+", every other byte is kept.
QByteArray escapeAttributeValue(QByteArrayView value);

// Sends the command with the given transaction and returns that transaction (with what it collected)
// after a successful exchange, or null. A connection failure launches the agent once and is retried
// up to nine times (125, 250, 500, then 1000 ms apart). After an Assuan-level error the context is
// no longer usable and the caller's pointer is reset. A null context gives "Invalid argument".
std::unique_ptr<GpgME::AssuanTransaction> sendCommand(std::shared_ptr<GpgME::Context> &context, const std::string &command,
                                                      std::unique_ptr<GpgME::AssuanTransaction> transaction, GpgME::Error &err);
// The same with a new default transaction, which keeps the reply's data and status lines.
std::unique_ptr<GpgME::DefaultAssuanTransaction> sendCommand(std::shared_ptr<GpgME::Context> &context, const std::string &command,
                                                             GpgME::Error &err);

// The data of the reply; empty on failure. Works on its own copy of the pointer, so the caller's
// context is never reset.
std::string sendDataCommand(std::shared_ptr<GpgME::Context> context, const std::string &command, GpgME::Error &err);

// The status lines of the reply as (keyword, value) pairs, in order; empty on failure.
std::vector<std::pair<std::string, std::string>> sendStatusLinesCommand(std::shared_ptr<GpgME::Context> context,
                                                                        const std::string &command, GpgME::Error &err);

// The value of the first status line whose keyword is the command's last word (the text after its
// last space, or the whole command); empty when there is none.
std::string sendStatusCommand(const std::shared_ptr<GpgME::Context> &context, const std::string &command, GpgME::Error &err);
}
