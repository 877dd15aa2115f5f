/*
 * Carries out Assuan exchanges with gpg-agent over a GPGME context. The command functions build on
 * one another: a status value is picked from the status lines, these and the reply data come from
 * a default transaction, and that one goes through the general sendCommand(), which does the
 * launching and retrying. The transaction object moves into the context for an exchange and is
 * taken back out afterwards, to be sent again or handed to the caller. agentIsRunning() stays
 * outside this chain and makes a single exchange on a context of its own.
 */
#include "environment/assuan.h"

#include "environment/assuan_p.h"
#include "environment/gnupgdaemons.h"
#include "environment/gpgmecompat.h"
#include "environment/gpgmeinit_p.h"
#include "environment/librarylog.h"

#include <gpgme++/context.h>
#include <gpgme++/defaultassuantransaction.h>
#include <gpgme++/global.h>

#include <gpg-error.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Tamber::Assuan
{
namespace
{
using namespace std::chrono_literals;

// An agent that was just launched needs a moment before it listens on its socket; nine retries at
// these delays wait just under seven seconds in all before the connection is given up.
constexpr int maxConnectRetries = 9;
// The delay doubles up to the maximum: 125 + 250 + 500 + 6 * 1000 = 6875 ms over the nine retries.
constexpr std::chrono::milliseconds firstRetryDelay = 125ms;
constexpr std::chrono::milliseconds maxRetryDelay = 1000ms;

// Both ends belong to the range, and connectFailedCode (259) lies inside it. A connection that
// still fails after the last retry therefore also costs the caller its context.
bool isAssuanError(const GpgME::Error &err)
{
    return err.code() >= firstAssuanErrorCode && err.code() <= lastAssuanErrorCode;
}

// The command's last word: status commands answer with a status line of that keyword.
std::string statusKeyword(const std::string &command)
{
    // "GETINFO version" gives "version"; a command without a space is its own keyword, and one
    // that ends in a space gives an empty keyword.
    const std::string::size_type lastSpace = command.rfind(' ');
    return lastSpace == std::string::npos ? command : command.substr(lastSpace + 1);
}

QString statusLinesForLog(const std::vector<std::pair<std::string, std::string>> &lines)
{
    QString text = QStringLiteral("(");
    for (const auto &[keyword, value] : lines) {
        text += QStringLiteral("status(") + QString::fromStdString(keyword) + QStringLiteral(") = ") + QString::fromStdString(value)
            + QLatin1Char('\n');
    }
    return text + QLatin1Char(')');
}

// Uses the low four bits only, so a caller may pass a whole byte for its second digit: 0x2B gives
// '2' after the shift by four and 'B' without it.
char upperHexDigit(unsigned int nibble)
{
    return "0123456789ABCDEF"[nibble & 0xF];
}

// Takes an unsigned char because a plain char may be signed: bytes from 0x80 up would then be
// negative and count as control bytes.
bool needsAttributeEscape(unsigned char c)
{
    return c < 0x20 || c == '%' || c == '+';
}
}

std::unique_ptr<GpgME::Context> createAgentContext(GpgME::Error &err)
{
    // GPGME has to be initialised before a context is created from it.
    ensureGpgMEInitialized();
    std::unique_ptr<GpgME::Context> context = GpgME::Context::createForEngine(GpgME::AssuanEngine, &err);
    if (!context && GpgMECompat::isSuccess(err)) {
        // Callers read the outcome from err alone, so a missing context must not look like success.
        err = GpgME::Error::fromCode(GPG_ERR_GENERAL);
    }
    return context;
}

QString errorForLog(const GpgME::Error &err)
{
    return QStringLiteral("%1 (code %2)").arg(QString::fromLocal8Bit(err.asString())).arg(err.code());
}

bool agentIsRunning()
{
    GpgME::Error err;
    const std::unique_ptr<GpgME::Context> context = createAgentContext(err);
    if (!context) {
        qCWarning(TAMBER_LOG) << "agentIsRunning" << ": Creating context for Assuan engine failed:" << errorForLog(err);
        return false;
    }
    err = context->assuanTransact("GETINFO version");
    // An agent that does not run is an ordinary answer here, so it is logged at debug level; other
    // failures give a warning.
    if (err.code() == connectFailedCode) {
        qCDebug(TAMBER_LOG) << "agentIsRunning" << ": Connecting to the agent failed.";
    } else if (!GpgMECompat::isSuccess(err)) {
        qCWarning(TAMBER_LOG) << "agentIsRunning" << ": Starting Assuan transaction for" << "GETINFO version" << "failed:"
                              << errorForLog(err);
    }
    return GpgMECompat::isSuccess(err);
}

QByteArray escapeAttributeValue(QByteArrayView value)
{
    // The first pass finds the exact size, since an escaped byte grows from one to three. "a b+%"
    // has 5 bytes, 2 of them escaped, and becomes the 9 bytes "a+b%2B%25". The buffer starts
    // uninitialised, so both passes must use the same test or bytes would be left unset or written
    // past its end.
    const auto escapedCount = std::count_if(value.begin(), value.end(), [](char c) {
        return needsAttributeEscape(static_cast<unsigned char>(c));
    });
    QByteArray result(value.size() + 2 * escapedCount, Qt::Uninitialized);
    char *out = result.data();
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsAttributeEscape(byte)) {
            *out++ = '%';
            *out++ = upperHexDigit(byte >> 4);
            *out++ = upperHexDigit(byte);
        } else {
            *out++ = byte == ' ' ? '+' : c;
        }
    }
    return result;
}

std::unique_ptr<GpgME::AssuanTransaction> sendCommand(std::shared_ptr<GpgME::Context> &context, const std::string &command,
                                                      std::unique_ptr<GpgME::AssuanTransaction> transaction, GpgME::Error &err)
{
    qCDebug(TAMBER_LOG) << "sendCommand" << command.c_str();
    if (!context) {
        // An earlier Assuan error may have reset the caller's context; that must not crash here.
        err = GpgME::Error::fromCode(static_cast<unsigned int>(invalidArgumentCode));
        qCDebug(TAMBER_LOG) << "sendCommand" << command.c_str() << "failed:" << "no context";
        return {};
    }
    // The context owns the transaction from here on, also after a failure, which is why the
    // retries below fetch it back from there.
    err = context->assuanTransact(command.c_str(), std::move(transaction));
    std::chrono::milliseconds delay = firstRetryDelay;
    for (int retry = 0; retry < maxConnectRetries && err.code() == connectFailedCode; ++retry) {
        // The agent is launched before the first wait only; later rounds just give it more time to
        // come up.
        if (retry == 0) {
            launchGpgAgent(SkipAgentCheck);
        }
        qCDebug(TAMBER_LOG) << "Connecting to the agent failed. Retrying in" << delay.count() << "ms";
        std::this_thread::sleep_for(delay);
        delay = std::min(delay * 2, maxRetryDelay);
        err = context->assuanTransact(command.c_str(), context->takeLastAssuanTransaction());
    }
    if (GpgMECompat::isSuccess(err)) {
        return context->takeLastAssuanTransaction();
    }
    qCDebug(TAMBER_LOG) << "sendCommand" << command.c_str() << "failed:" << errorForLog(err);
    // The pointer is the caller's own, passed by reference, so the caller sees the reset and has
    // to create a new context before its next command. Errors outside the Assuan range leave the
    // context in place.
    if (isAssuanError(err)) {
        qCDebug(TAMBER_LOG) << "Assuan problem, killing context";
        context.reset();
    }
    return {};
}

std::unique_ptr<GpgME::DefaultAssuanTransaction> sendCommand(std::shared_ptr<GpgME::Context> &context, const std::string &command,
                                                             GpgME::Error &err)
{
    std::unique_ptr<GpgME::AssuanTransaction> transaction =
        sendCommand(context, command, std::make_unique<GpgME::DefaultAssuanTransaction>(), err);
    // The type is tested while the first pointer still owns the object. If the cast fails, that
    // pointer destroys the transaction on return; if it succeeds, release() hands it over, so that
    // it has one owner at a time.
    auto *defaultTransaction = dynamic_cast<GpgME::DefaultAssuanTransaction *>(transaction.get());
    if (!defaultTransaction) {
        return {};
    }
    transaction.release();
    return std::unique_ptr<GpgME::DefaultAssuanTransaction>(defaultTransaction);
}

std::string sendDataCommand(std::shared_ptr<GpgME::Context> context, const std::string &command, GpgME::Error &err)
{
    // The reset in sendCommand() reaches just the local copy of the pointer. A caller that keeps
    // its context learns of an Assuan error from err alone.
    const std::unique_ptr<GpgME::DefaultAssuanTransaction> transaction = sendCommand(context, command, err);
    if (!transaction) {
        qCDebug(TAMBER_LOG) << "sendDataCommand" << command.c_str() << ": t == NULL";
        return {};
    }
    qCDebug(TAMBER_LOG) << "sendDataCommand" << command.c_str() << ": got" << QString::fromStdString(transaction->data());
    return transaction->data();
}

std::vector<std::pair<std::string, std::string>> sendStatusLinesCommand(std::shared_ptr<GpgME::Context> context,
                                                                        const std::string &command, GpgME::Error &err)
{
    const std::unique_ptr<GpgME::DefaultAssuanTransaction> transaction = sendCommand(context, command, err);
    if (!transaction) {
        qCDebug(TAMBER_LOG) << "sendStatusLinesCommand" << command.c_str() << ": t == NULL";
        return {};
    }
    qCDebug(TAMBER_LOG) << "sendStatusLinesCommand" << command.c_str() << ": got" << statusLinesForLog(transaction->statusLines());
    return transaction->statusLines();
}

std::string sendStatusCommand(const std::shared_ptr<GpgME::Context> &context, const std::string &command, GpgME::Error &err)
{
    const std::vector<std::pair<std::string, std::string>> lines = sendStatusLinesCommand(context, command, err);
    const std::string keyword = statusKeyword(command);
    const auto match = std::find_if(lines.begin(), lines.end(), [&keyword](const auto &line) {
        return line.first == keyword;
    });
    // A reply without the keyword gives an empty string while err still says success, the same
    // result as a status line with an empty value.
    return match == lines.end() ? std::string() : match->second;
}
}
