// Assuan commands against a real gpg-agent in the test's GnuPG home (which gets one generated key),
// and what happens when the agent is gone or its socket cannot be reached.
#include "agentstop.h"
#include "environment/assuan.h"
#include "environment/scdaemon.h"
#include "librarylogcapture.h"
#include "testenvironment.h"

#include <gpgme++/context.h>
#include <gpgme++/defaultassuantransaction.h>
#include <gpgme++/engineinfo.h>
#include <gpgme++/global.h>

#include <gpgme.h>

#include <QApplication>
#include <QDir>
#include <QRegularExpression>

#include <memory>

using namespace Tamber;

namespace
{
// These are compared with GpgME::Error::code(), which leaves out the error source. 259 and 275 lie
// in the range 257 to 281 that agentErrorKeepsTheContext rules out for its own error; 45 lies
// outside it.
constexpr int invalidArgumentCode = 45;
constexpr int connectFailedCode = 259;
constexpr int unknownCommandCode = 275;

// The directory does not exist, so a connection fails whether or not the home's agent is running.
const char *const unreachableSocket = "/nonexistent/tamber-assuan-test/S.gpg-agent";

// Gives null when GPGME cannot create the context, so callers check the result first. Tests take a
// fresh context each because sendCommand may reset the pointer that it is given.
std::shared_ptr<GpgME::Context> newAgentContext()
{
    GpgME::Error err;
    std::shared_ptr<GpgME::Context> context = GpgME::Context::createForEngine(GpgME::AssuanEngine, &err);
    return err.code() == 0 ? context : nullptr;
}

bool runGpgConf(const QStringList &arguments)
{
    return Tests::runGnuPG(QStringLiteral("gpgconf"), arguments) == 0;
}

// Launching is harmless when an agent already runs: gpgconf then leaves that one in place. init()
// relies on this.
bool startAgent()
{
    return runGpgConf({QStringLiteral("--launch"), QStringLiteral("gpg-agent")});
}

// Waits until the agent is gone: see agentstop.h.
bool stopAgent()
{
    return AgentStop::stopAgentAndWait();
}

// The version of the installed program, read without asking the running agent, so it can serve as
// the expected answer to "GETINFO version". Empty when the program fails, which initTestCase rules
// out.
QString agentVersion()
{
    QByteArray output;
    if (Tests::runGnuPG(QStringLiteral("gpg-agent"), {QStringLiteral("--version")}, QByteArray(), &output) != 0) {
        return QString();
    }
    // "gpg-agent (GnuPG) 2.2.40"
    const QString firstLine = QString::fromUtf8(output).section(QLatin1Char('\n'), 0, 0);
    // Index -1 counts from the right, so the last word is taken however many words stand before
    // it.
    return firstLine.section(QLatin1Char(' '), -1);
}

// The agent keeps each secret key in a file named after its keygrip, so the directory listing
// gives the expected keygrips without an Assuan command.
QStringList keygripsInHome()
{
    QStringList grips = QDir(Tests::gnupgHome() + QStringLiteral("/private-keys-v1.d")).entryList({QStringLiteral("*.key")}, QDir::Files);
    for (QString &grip : grips) {
        // Cuts off ".key", four characters; the name filter guarantees that they are there.
        grip.chop(4);
    }
    return grips;
}

// The delays that sendCommand announced before its retries, in order.
QList<int> announcedRetryDelays(const LibraryLogCapture &log)
{
    // The delays are known only from the log text, so this pattern has to follow the library's
    // message. "Retrying in 250 ms" yields 250 through the first capture group.
    static const QRegularExpression pattern(QStringLiteral("Connecting to the agent failed. Retrying in (\\d+) ms"));
    QList<int> delays;
    for (const QString &line : log.lines()) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch()) {
            delays.append(match.captured(1).toInt());
        }
    }
    return delays;
}

// Counts announcements in the log, not agent processes: a launch that finds an agent running
// counts too.
int agentLaunches(const LibraryLogCapture &log)
{
    return log.count(QStringLiteral("--launch gpg-agent ..."));
}

// What gpg-connect-agent, talking to the same agent, gets for a command: the decoded data and the
// code of the final "ERR" line (0 for "OK").
struct DirectAnswer {
    QByteArray data;
    // Stays -1 when gpg-connect-agent failed or no final line came, which keeps "no answer" apart
    // from "OK", which is 0.
    int errorCode = -1;
};

// Gives the tests an expected result that does not pass through GPGME or the library. The command
// goes in on standard input, and "/bye" ends the session after it.
DirectAnswer askAgentDirectly(const QByteArray &command)
{
    QByteArray output;
    DirectAnswer answer;
    if (Tests::runGnuPG(QStringLiteral("gpg-connect-agent"), {}, command + "\n/bye\n", &output) != 0) {
        return answer;
    }
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("D ")) {
            // Long data may arrive in several "D" lines, so the pieces are joined. Line feeds
            // inside the data come escaped as %0A, which is why splitting the raw output at line
            // feeds cannot cut a value.
            answer.data += QByteArray::fromPercentEncoding(line.mid(2));
        } else if (line == "OK" || line.startsWith("OK ")) {
            answer.errorCode = 0;
        } else if (line.startsWith("ERR ")) {
            // The number after "ERR" carries the error source in its upper bits; the mask keeps
            // the code alone. For example 67109139 is 0x04000113, and its lower 16 bits are
            // 0x0113, that is 275.
            answer.errorCode = static_cast<int>(line.mid(4).split(' ').value(0).toUInt() & 0xFFFF);
        }
    }
    return answer;
}

// Points GPGME's Assuan engine (and so every context that the library creates) at a socket path
// for the life of the object.
class AssuanSocketOverride
{
public:
    // The old name is copied into mPrevious before the body replaces the setting, so the
    // destructor can put it back.
    explicit AssuanSocketOverride(const char *socketPath)
        : mPrevious(GpgME::engineInfo(GpgME::AssuanEngine).fileName())
    {
        // Changes the default that later contexts start from; a context that already exists keeps
        // its own engine settings.
        mOk = gpgme_set_engine_info(GPGME_PROTOCOL_ASSUAN, socketPath, nullptr) == 0;
    }
    ~AssuanSocketOverride()
    {
        // An empty mPrevious stands for "no name was set", and a null pointer makes GPGME go back
        // to its default socket.
        gpgme_set_engine_info(GPGME_PROTOCOL_ASSUAN, mPrevious.isEmpty() ? nullptr : mPrevious.constData(), nullptr);
    }
    // A copy would restore the old socket at the end of its own life, while the first object is
    // still meant to be in force.
    AssuanSocketOverride(const AssuanSocketOverride &) = delete;
    AssuanSocketOverride &operator=(const AssuanSocketOverride &) = delete;

    bool isOk() const
    {
        return mOk;
    }

private:
    QByteArray mPrevious;
    // Tests check this before anything else; if the path was not taken, their commands would reach
    // the real agent.
    bool mOk = false;
};
}

// All tests share the home and the one key from initTestCase. Some stop the agent, so none may
// count on the state that the one before it left; init() brings the agent back.
class AssuanTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Generating a key also starts the home's agent.
        QCOMPARE(Tests::runGnuPG(QStringLiteral("gpg"),
                                 {QStringLiteral("--batch"), QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                                  QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"),
                                  QStringLiteral("Assuan Test <assuan@example.org>"), QStringLiteral("ed25519"), QStringLiteral("cert"),
                                  QStringLiteral("never")}),
                 0);
        // Later tests build on exactly one key: they take the first keygrip as the expected one
        // and expect a single KEYINFO line.
        QCOMPARE(keygripsInHome().size(), 1);
        QVERIFY(!agentVersion().isEmpty());
    }

    // Qt Test calls this before each test function, and again for each data row.
    void init()
    {
        QVERIFY(startAgent());
    }

    void escapeAttributeValue_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("plain") << QByteArray("Doe<<John") << QByteArray("Doe<<John");
        // A space turns into a plus sign, so a real plus has to become %2B to stay distinct from
        // it.
        QTest::newRow("space, plus and line feed") << QByteArray("a b+c\n") << QByteArray("a+b%2Bc%0A");
        QTest::newRow("percent") << QByteArray("100%") << QByteArray("100%25");
        // The explicit length 4 is needed: without it the byte array would end at the NUL and hold
        // only "x".
        QTest::newRow("NUL and 0x1F") << QByteArray("x\0y\x1F", 4) << QByteArray("x%00y%1F");
        QTest::newRow("only escapes") << QByteArray("%+\r") << QByteArray("%25%2B%0D");
        QTest::newRow("DEL and high bytes kept") << QByteArray("\x7F\x80\xC3\xBC\xFF") << QByteArray("\x7F\x80\xC3\xBC\xFF");
        QTest::newRow("other reserved bytes kept") << QByteArray("\"#$'=") << QByteArray("\"#$'=");
    }
    void escapeAttributeValue()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, escaped);
        const QByteArray result = Assuan::escapeAttributeValue(value);
        QCOMPARE(result, escaped);
        QCOMPARE(result.size(), escaped.size());
    }

    void agentIsRunningFollowsTheAgent()
    {
        QVERIFY(Assuan::agentIsRunning());
        QVERIFY(stopAgent());
        // Capturing begins after the agent was stopped, so the log holds only what the question
        // itself causes.
        LibraryLogCapture log;
        QVERIFY(!Assuan::agentIsRunning());
        QVERIFY(log.contains(QStringLiteral("agentIsRunning : Connecting to the agent failed.")));
        // Only a question: it neither launches the agent nor retries.
        QCOMPARE(agentLaunches(log), 0);
        QVERIFY(announcedRetryDelays(log).isEmpty());
        // Still false on a second call, so the first one did not bring up an agent that merely
        // needed time to start.
        QVERIFY(!Assuan::agentIsRunning());
    }

    void getInfoVersion()
    {
        std::shared_ptr<GpgME::Context> context = newAgentContext();
        QVERIFY(context);
        LibraryLogCapture log;
        GpgME::Error err;
        const std::string data = Assuan::sendDataCommand(context, "GETINFO version", err);
        QCOMPARE(err.code(), 0);
        // Compares the answer of the running agent with the version that the program prints.
        QCOMPARE(QString::fromStdString(data), agentVersion());
        QVERIFY(context);
        QVERIFY(log.contains(QStringLiteral("sendDataCommand GETINFO version : got")));

        const std::unique_ptr<GpgME::DefaultAssuanTransaction> transaction = Assuan::sendCommand(context, "GETINFO version", err);
        QCOMPARE(err.code(), 0);
        QVERIFY(transaction);
        QCOMPARE(QString::fromStdString(transaction->data()), agentVersion());
        // GETINFO answers with data lines, so nothing is collected as status.
        QVERIFY(transaction->statusLines().empty());
    }

    // A transaction of the caller's own comes back with what it collected.
    void sendCommandWithOwnTransaction()
    {
        std::shared_ptr<GpgME::Context> context = newAgentContext();
        QVERIFY(context);
        auto ownTransaction = std::make_unique<GpgME::DefaultAssuanTransaction>();
        // The address is noted before the move, since ownTransaction is null afterwards. It serves
        // only to show that the same object comes back.
        const GpgME::AssuanTransaction *const sent = ownTransaction.get();
        GpgME::Error err;
        const std::unique_ptr<GpgME::AssuanTransaction> back = Assuan::sendCommand(context, "KEYINFO --list", std::move(ownTransaction), err);
        QCOMPARE(err.code(), 0);
        QCOMPARE(back.get(), sent);
        // This overload returns the base type, so the collected lines can be reached only through
        // a cast.
        const auto *collected = dynamic_cast<const GpgME::DefaultAssuanTransaction *>(back.get());
        QVERIFY(collected);
        QCOMPARE(collected->statusLines().size(), std::size_t(1));
    }

    void keyInfoList()
    {
        GpgME::Error err;
        // A temporary context will do here, as this function does not reset the caller's pointer
        // the way sendCommand does.
        const std::vector<std::pair<std::string, std::string>> lines = Assuan::sendStatusLinesCommand(newAgentContext(), "KEYINFO --list", err);
        QCOMPARE(err.code(), 0);
        QStringList grips;
        for (const auto &[keyword, value] : lines) {
            QCOMPARE(QString::fromStdString(keyword), QStringLiteral("KEYINFO"));
            // The value begins with the keygrip, followed by further fields, so the first word is
            // enough.
            grips.append(QString::fromStdString(value).section(QLatin1Char(' '), 0, 0));
        }
        QCOMPARE(grips, keygripsInHome());
    }

    // The last word of the command names the status keyword whose value is wanted. "KEYINFO --list
    // KEYINFO" finds the key's line, while "KEYINFO --list" looks for "--list" and finds none. A
    // keyword without a line gives an empty value and error 0; only a failed exchange sets an
    // error.
    void statusCommand_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("valueStart");
        QTest::addColumn<int>("errorCode");
        const QString grip = keygripsInHome().value(0);
        QTest::newRow("last word is the keyword") << QByteArray("KEYINFO --list KEYINFO") << grip + QStringLiteral(" D ") << 0;
        QTest::newRow("last word is no keyword") << QByteArray("KEYINFO --list") << QString() << 0;
        QTest::newRow("ends in a space: empty keyword") << QByteArray("KEYINFO --list ") << QString() << 0;
        QTest::newRow("single word") << QByteArray("GETEVENTCOUNTER") << QString() << 0;
        QTest::newRow("failed exchange") << QByteArray("NO-SUCH-COMMAND KEYINFO") << QString() << unknownCommandCode;
    }
    void statusCommand()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, valueStart);
        QFETCH(int, errorCode);
        const std::shared_ptr<GpgME::Context> context = newAgentContext();
        QVERIFY(context);
        GpgME::Error err;
        const QString value = QString::fromStdString(Assuan::sendStatusCommand(context, command.toStdString(), err));
        QCOMPARE(err.code(), errorCode);
        if (valueStart.isEmpty()) {
            QCOMPARE(value, QString());
        } else {
            // Only the start is compared, because the fields after "D" are not what this test is
            // about.
            QVERIFY2(value.startsWith(valueStart), qPrintable(value));
        }
        // Worked on a copy: the caller's context survives even an Assuan error.
        QVERIFY(context);
    }

    void unknownCommandDropsTheContext()
    {
        std::shared_ptr<GpgME::Context> context = newAgentContext();
        QVERIFY(context);
        LibraryLogCapture log;
        GpgME::Error err;
        const std::unique_ptr<GpgME::DefaultAssuanTransaction> transaction = Assuan::sendCommand(context, "NO-SUCH-COMMAND", err);
        QVERIFY(!transaction);
        QCOMPARE(err.code(), unknownCommandCode);
        QVERIFY(!context);
        QVERIFY(log.contains(QStringLiteral("Assuan problem, killing context")));
        // The agent did answer, so there is nothing to retry and no agent to launch; both belong
        // to failed connections.
        QVERIFY(announcedRetryDelays(log).isEmpty());
        QCOMPARE(agentLaunches(log), 0);

        // The next call with the reset context fails cleanly.
        QVERIFY(!Assuan::sendCommand(context, "GETINFO version", err));
        QCOMPARE(err.code(), invalidArgumentCode);
    }

    void unknownCommandThroughCopyKeepsTheContext()
    {
        const std::shared_ptr<GpgME::Context> context = newAgentContext();
        QVERIFY(context);
        LibraryLogCapture log;
        GpgME::Error err;
        QCOMPARE(Assuan::sendDataCommand(context, "NO-SUCH-COMMAND", err), std::string());
        QCOMPARE(err.code(), unknownCommandCode);
        QVERIFY(log.contains(QStringLiteral("sendDataCommand NO-SUCH-COMMAND : t == NULL")));
        QVERIFY(Assuan::sendStatusLinesCommand(context, "NO-SUCH-COMMAND", err).empty());
        QCOMPARE(err.code(), unknownCommandCode);
        QVERIFY(log.contains(QStringLiteral("sendStatusLinesCommand NO-SUCH-COMMAND : t == NULL")));
        QVERIFY(context);
        // The same context still works after two failed commands, so it is usable and not merely
        // non-null.
        QCOMPARE(QString::fromStdString(Assuan::sendDataCommand(context, "GETINFO version", err)), agentVersion());
        QCOMPARE(err.code(), 0);
    }

    // An error of the agent that is no Assuan error leaves the context usable.
    void agentErrorKeepsTheContext()
    {
        const QByteArray unknownKey("KEYINFO 0000000000000000000000000000000000000000");
        // The expected code is asked of the agent at run time, so the test does not depend on
        // which code this agent version chooses.
        const int agentErrorCode = askAgentDirectly(unknownKey).errorCode;
        QVERIFY(agentErrorCode > 0);
        // Guards the premise of the test: a code from 257 to 281 counts as an Assuan error, for
        // which sendCommand drops the context, as it does for 275.
        QVERIFY(agentErrorCode < 257 || agentErrorCode > 281);
        std::shared_ptr<GpgME::Context> context = newAgentContext();
        QVERIFY(context);
        LibraryLogCapture log;
        GpgME::Error err;
        QVERIFY(!Assuan::sendCommand(context, unknownKey.toStdString(), err));
        QCOMPARE(err.code(), agentErrorCode);
        QVERIFY(context);
        QVERIFY(!log.contains(QStringLiteral("Assuan problem, killing context")));
        QVERIFY(Assuan::sendCommand(context, "GETINFO version", err));
        QCOMPARE(err.code(), 0);
    }

    void nullContext()
    {
        std::shared_ptr<GpgME::Context> context;
        GpgME::Error err;
        QVERIFY(!Assuan::sendCommand(context, "GETINFO version", err));
        QCOMPARE(err.code(), invalidArgumentCode);
        // Cleared before each call, or the 45 left by the previous one would satisfy the next
        // check.
        err = GpgME::Error();
        QCOMPARE(Assuan::sendDataCommand(context, "GETINFO version", err), std::string());
        QCOMPARE(err.code(), invalidArgumentCode);
        err = GpgME::Error();
        QCOMPARE(Assuan::sendStatusCommand(context, "KEYINFO --list KEYINFO", err), std::string());
        QCOMPARE(err.code(), invalidArgumentCode);
    }

    // This machine has scdaemon but no card reader. Whatever scdaemon makes of that, getReaders
    // passes on exactly what the agent answers.
    void readersWithoutReader()
    {
        const DirectAnswer direct = askAgentDirectly("SCD GETINFO reader_list");
        // Any real answer will do, success or error; only -1, no answer at all, ends the test
        // here.
        QVERIFY(direct.errorCode >= 0);
        QStringList expected;
        for (const QByteArray &name : direct.data.split('\n')) {
            // Names are separated by line feeds, so a closing line feed yields an empty last piece
            // that is no reader.
            if (!name.isEmpty()) {
                expected.append(QString::fromUtf8(name));
            }
        }
        GpgME::Error err;
        const std::vector<std::string> readers = SCDaemon::getReaders(err);
        QCOMPARE(err.code(), direct.errorCode);
        QStringList names;
        for (const std::string &name : readers) {
            names.append(QString::fromStdString(name));
        }
        QCOMPARE(names, expected);
        if (direct.errorCode == 0) {
            QVERIFY(names.isEmpty());
        }
    }

    // No agent: sendCommand launches one and gets through on a retry.
    void launchesTheAgentWhenItIsNotRunning()
    {
        QVERIFY(stopAgent());
        // Confirms through GPGME too that the agent is gone. This comes before the log capture, so
        // that these failed connections leave no lines in it.
        QTRY_VERIFY_WITH_TIMEOUT(!Assuan::agentIsRunning(), 10000);
        std::shared_ptr<GpgME::Context> context = newAgentContext();
        QVERIFY(context);
        LibraryLogCapture log;
        GpgME::Error err;
        const std::string data = Assuan::sendDataCommand(context, "GETINFO version", err);
        QCOMPARE(err.code(), 0);
        QCOMPARE(QString::fromStdString(data), agentVersion());
        // One launch serves all retries, however many the agent's start takes.
        QCOMPARE(agentLaunches(log), 1);
        const QList<int> delays = announcedRetryDelays(log);
        QVERIFY(!delays.isEmpty());
        // Only the first delay is fixed; how many follow depends on how fast the agent starts to
        // listen.
        QCOMPARE(delays.first(), 125);
        QVERIFY(Assuan::agentIsRunning());
    }

    // A socket that never answers: one launch, nine retries with growing delays, then the
    // connection failure and a dropped context.
    void unreachableAgentGivesUp()
    {
        std::shared_ptr<GpgME::Context> context = newAgentContext();
        QVERIFY(context);
        // Applies to this context alone. Launching the home's agent cannot help, as the context
        // goes on trying the other path.
        QCOMPARE(context->setEngineFileName(unreachableSocket).code(), 0);
        LibraryLogCapture log;
        GpgME::Error err;
        QVERIFY(!Assuan::sendCommand(context, "GETINFO version", err));
        QCOMPARE(err.code(), connectFailedCode);
        QVERIFY(!context);
        // The delay doubles from 125 ms and stays at 1000 ms once it gets there. The nine delays
        // add up to 6875 ms, so this test takes about seven seconds.
        QCOMPARE(announcedRetryDelays(log), (QList<int>{125, 250, 500, 1000, 1000, 1000, 1000, 1000, 1000}));
        QCOMPARE(agentLaunches(log), 1);
        QVERIFY(log.contains(QStringLiteral("sendCommand GETINFO version failed:")));
        QVERIFY(log.contains(QStringLiteral("Assuan problem, killing context")));
    }

    void unreachableAgentForTheLibrarysOwnContexts()
    {
        // Has to exist before the library creates its contexts: agentIsRunning and getReaders take
        // none from the caller, so the path cannot be set on a single context.
        const AssuanSocketOverride override(unreachableSocket);
        QVERIFY(override.isOk());
        LibraryLogCapture log;
        QVERIFY(!Assuan::agentIsRunning());
        // Checked before getReaders runs, since that call adds its own retries to the same log.
        QVERIFY(announcedRetryDelays(log).isEmpty());

        GpgME::Error err;
        QVERIFY(SCDaemon::getReaders(err).empty());
        QCOMPARE(err.code(), connectFailedCode);
        QCOMPARE(announcedRetryDelays(log).size(), 9);
        QVERIFY(log.contains(QStringLiteral("sendDataCommand SCD GETINFO reader_list : t == NULL")));
    }
};

TAMBER_TEST_MAIN(AssuanTest)
#include "tst_assuan.moc"
