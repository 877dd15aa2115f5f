/*
 * Writes small configuration files, lets ChecksumDefinition read them, and checks the definitions,
 * the error texts and the processes started from them. The configuration file on disk and the
 * static install path are shared by the tests, so both are reset before each one and a test must
 * write its configuration before it asks for definitions. The first tests look only at parsed
 * values and at the program and arguments of a process. The later ones run cat, sha1sum, sha256sum
 * and xargs to see that file names arrive byte for byte, by argument or by standard input.
 */
#include "testenvironment.h"

#include <environment/checksumdefinition.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using Tamber::ChecksumDefinition;
using Definitions = std::vector<std::shared_ptr<ChecksumDefinition>>;

// Lets the enum be a column type for QTest::addColumn and QFETCH. The macro has to stand at global
// scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(ChecksumDefinition::ArgumentPassingMethod)

namespace
{
// Upper limit for each wait, so a child that keeps waiting for input makes a test fail instead of
// hanging it.
constexpr int processTimeoutMs = 30000;

QString configFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/libcorvanerc");
}

// Replaces the whole file, so nothing of an earlier configuration survives a call. The file is
// closed when the function returns, hence the content is on disk before the definitions are read.
// A failed check marks the test as failed but leaves only this helper.
void writeConfig(const QByteArray &content)
{
    QDir().mkpath(QFileInfo(configFile()).absolutePath());
    QFile file(configFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A definition group with the required entries; the commands as given (none when null).
QByteArray group(const QByteArray &id, const QByteArray &create, const QByteArray &verify = "sha256sum -c")
{
    QByteArray text = "[Checksum Definition #" + id + "]\nid=" + id + "\noutput-file=" + id + ".txt\nfile-patterns=" + id
        + "\\.txt\n";
    // Null and empty differ on purpose: QByteArray() leaves the line out, while "" writes
    // "create-command=" without a value. The rows for a missing and an empty command depend on
    // this.
    if (!create.isNull()) {
        text += "create-command=" + create + "\n";
    }
    if (!verify.isNull()) {
        text += "verify-command=" + verify + "\n";
    }
    return text + "\n";
}

// Gives null unless exactly one definition came out, so callers must check the result before using
// it. The errors are handed over in either case, which lets a test print why a definition was
// dropped.
std::shared_ptr<ChecksumDefinition> onlyDefinition(const QByteArray &config, QStringList *errors = nullptr)
{
    writeConfig(config);
    QStringList found;
    const Definitions definitions = ChecksumDefinition::getChecksumDefinitions(found);
    if (errors) {
        *errors = found;
    }
    return definitions.size() == 1 ? definitions.front() : nullptr;
}

// A null entry becomes a visible text, so a comparison fails with a readable list instead of a
// crash.
QStringList ids(const Definitions &definitions)
{
    QStringList result;
    for (const auto &definition : definitions) {
        result.push_back(definition ? definition->id() : QStringLiteral("<null>"));
    }
    return result;
}

// Gives the absolute path found through PATH, or an empty string, so the expected values fit the
// machine the test runs on.
QString program(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// False on a timeout, a crash or a failed start. A process that ends with a non-zero exit code
// still counts as ended, so callers check the code themselves.
bool runToEnd(QProcess &process)
{
    return process.waitForFinished(processTimeoutMs) && process.exitStatus() == QProcess::NormalExit;
}

// An existing file is overwritten, which verifyingNoticesAChangedFile() uses to change the data
// between creating and verifying.
void writeDataFile(const QString &folder, const QString &name, const QByteArray &content)
{
    QFile file(folder + QLatin1Char('/') + name);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.fileName()));
    file.write(content);
}

// Names that break naive handling: blanks, a composed accent (a different file in decomposed form),
// an option look-alike and a line feed.
QStringList awkwardNames()
{
    // The order matters to createsAndVerifiesWithRealPrograms(): it takes the accented name by
    // index 2, and its data function drops the last name, the one with the line feed, for the
    // line-separated row.
    return {QStringLiteral("plain.txt"), QStringLiteral("with blank.txt"), QStringLiteral("caf\u00e9 cr\u00e8me.txt"),
            QStringLiteral("-dash.txt"), QStringLiteral("line\nfeed.txt")};
}

// One definition for each way to pass names: at %f, appended, on input with zero bytes, and on
// input in lines. The "--" behind the xargs programs keeps "-dash.txt" from being taken as an
// option. The four backslashes in the last create command are two in the written file. The id
// sha256sum must stay, since verifyingNoticesAChangedFile() relies on it being the default.
const char realDefinitions[] = "[Checksum Definition #sha1sum]\n"
                               "id=sha1sum\n"
                               "Name=SHA-1\n"
                               "output-file=sha1sum.txt\n"
                               "file-patterns=sha1sum.txt,.*\\.sha1\n"
                               "create-command=sha1sum %f\n"
                               "verify-command=sha1sum -c %f\n"
                               "\n"
                               "[Checksum Definition #sha256sum]\n"
                               "id=sha256sum\n"
                               "Name=SHA-256\n"
                               "output-file=sha256sum.txt\n"
                               "file-patterns=sha256sum.txt,.*\\.sha256\n"
                               "create-command=sha256sum\n"
                               "verify-command=sha256sum -c\n"
                               "\n"
                               "[Checksum Definition #sha256-stdin]\n"
                               "id=sha256-stdin\n"
                               "output-file=sha256sum.txt\n"
                               "file-patterns=sha256sum.txt\n"
                               "create-command=0|xargs -0 sha256sum --\n"
                               "verify-command=sha256sum -c\n"
                               "\n"
                               "[Checksum Definition #sha1-lines]\n"
                               "id=sha1-lines\n"
                               "output-file=sha1sum.txt\n"
                               "file-patterns=sha1sum.txt\n"
                               "create-command=|xargs -d '\\\\n' sha1sum --\n"
                               "verify-command=sha1sum -c\n";
}

class ChecksumDefinitionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row. The install path is static, so a value
    // set by one row would otherwise last into the next; an empty string brings back the default.
    // Without the file, a test starts with no definitions at all.
    void init()
    {
        ChecksumDefinition::setInstallPath(QString());
        QFile::remove(configFile());
    }

    void parsesCommands_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<ChecksumDefinition::ArgumentPassingMethod>("method");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        const QString sha = program("sha256sum");
        const QString home = QDir::homePath();
        // All rows expect the two files "a" and "b c", as passed by parsesCommands(). The blank in
        // the second name shows that a name is never split into two arguments.
        QTest::newRow("files word") << QByteArray("sha256sum %f") << ChecksumDefinition::CommandLine << sha
                                    << QStringList{"a", "b c"};
        QTest::newRow("files appended") << QByteArray("sha256sum --tag") << ChecksumDefinition::CommandLine << sha
                                        << QStringList{"--tag", "a", "b c"};
        QTest::newRow("arguments around files") << QByteArray("sha256sum --tag %f --zero") << ChecksumDefinition::CommandLine << sha
                                                << QStringList{"--tag", "a", "b c", "--zero"};
        // Only the first %f is replaced by the names; a second one reaches the program as literal
        // text.
        QTest::newRow("first files word only") << QByteArray("sha256sum %f %f") << ChecksumDefinition::CommandLine << sha
                                               << QStringList{"a", "b c", "%f"};
        // Quotes are taken off before the word is compared with %f, so the quoted form works like
        // the bare one.
        QTest::newRow("quoted files word") << QByteArray("sha256sum '%f'") << ChecksumDefinition::CommandLine << sha
                                           << QStringList{"a", "b c"};
        // %f counts only as a whole word. Inside a longer word it stays as it is, and the names
        // are appended as if there were no %f.
        QTest::newRow("files inside a word") << QByteArray("sha256sum --list=%f") << ChecksumDefinition::CommandLine << sha
                                             << QStringList{"--list=%f", "a", "b c"};
        QTest::newRow("quoted argument") << QByteArray("sha256sum \"x y\" 'z'") << ChecksumDefinition::CommandLine << sha
                                         << QStringList{"x y", "z", "a", "b c"};
        QTest::newRow("tilde") << QByteArray("sha256sum ~/x") << ChecksumDefinition::CommandLine << sha
                               << QStringList{home + "/x", "a", "b c"};
        // The install path is put in after the command was split into words: its blank does not
        // break "%I/x" apart, and the result is the single argument "/opt/my tools/x".
        QTest::newRow("install path") << QByteArray("sha256sum %I/x '--in=%I' %f") << ChecksumDefinition::CommandLine << sha
                                      << QStringList{"/opt/my tools/x", "--in=/opt/my tools", "a", "b c"};
        // Only the last part of a relative program path is used, and it is looked up in PATH, so a
        // folder that does not exist does no harm.
        QTest::newRow("folder part of a relative program ignored")
            << QByteArray("no/such/folder/sha256sum") << ChecksumDefinition::CommandLine << sha << QStringList{"a", "b c"};
        QTest::newRow("absolute program") << QByteArray(QFile::encodeName(sha) + " %f") << ChecksumDefinition::CommandLine << sha
                                          << QStringList{"a", "b c"};
        // With a leading "|" or "0|" the names go to standard input, so the expected arguments are
        // only those written in the command.
        QTest::newRow("newline method") << QByteArray("|sha256sum --tag") << ChecksumDefinition::NewlineSeparatedStdin << sha
                                        << QStringList{"--tag"};
        QTest::newRow("zero method") << QByteArray("0|sha256sum") << ChecksumDefinition::NullSeparatedStdin << sha << QStringList{};
    }
    void parsesCommands()
    {
        QFETCH(QByteArray, command);
        QFETCH(ChecksumDefinition::ArgumentPassingMethod, method);
        // This local variable hides the program() helper for the rest of the function; the lookup
        // has already been done in the data function.
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        ChecksumDefinition::setInstallPath(QStringLiteral("/opt/my tools"));
        QStringList errors;
        // The same command serves for creating and verifying, so one row checks the parsing of
        // both entries.
        const auto definition = onlyDefinition(group("t", command, command), &errors);
        QVERIFY2(definition, qPrintable(errors.join('\n')));
        QCOMPARE(definition->createCommandArgumentPassingMethod(), method);
        QCOMPARE(definition->verifyCommandArgumentPassingMethod(), method);
        QCOMPARE(definition->createCommand(), program);
        QCOMPARE(definition->verifyCommand(), program);

        // The process shows exactly what would be run; nothing of it needs to succeed.
        QProcess process;
        QVERIFY(definition->startCreateCommand(&process, {"a", "b c"}));
        QCOMPARE(process.program(), program);
        QCOMPARE(process.arguments(), arguments);
        // Lets the child end before its QProcess is destroyed, which would kill it and print a
        // warning. The result does not matter, as the files "a" and "b c" need not exist.
        process.waitForFinished(processTimeoutMs);
    }

    void programWithSystemSuffix()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The command names "tool" while only "tool.bin" exists, so the lookup has to add the
        // suffix. The file gets no execute permission, so the lookup cannot depend on one.
        writeDataFile(dir.path(), "tool.bin", "#!/bin/sh\n");
        const auto definition = onlyDefinition(group("t", QFile::encodeName(dir.path()) + "/tool %f"));
        QVERIFY(definition);
        QCOMPARE(definition->createCommand(), dir.path() + "/tool.bin");
    }

    void readsEntries()
    {
        const auto definition = onlyDefinition("[Checksum Definition #x]\nid=x-id\noutput-file=x.sums\n"
                                               "file-patterns=.*\\.sums,SUMS\nverify-command=sha1sum -c\n"
                                               "create-command=sha1sum\n");
        QVERIFY(definition);
        QCOMPARE(definition->id(), "x-id");
        // There is no Name entry, so the label falls back to the id.
        QCOMPARE(definition->label(), "x-id");
        QCOMPARE(definition->outputFileName(), "x.sums");
        // The entry is split at the comma, and the backslash of the regular expression survives
        // the reading.
        QCOMPARE(definition->patterns(), (QStringList{".*\\.sums", "SUMS"}));
    }

    void localizedEntriesWin()
    {
        const QByteArray language = qgetenv("LANGUAGE");
        qputenv("LANGUAGE", "de");
        // The untranslated create command names a program that does not exist. The definition is
        // accepted only because the German entry replaces it before the program is looked up.
        const auto definition = onlyDefinition("[Checksum Definition #x]\nid=x\nid[de]=x-de\nName=Sums\nName[de]=Summen\n"
                                               "output-file=x.txt\noutput-file[de]=x-de.txt\nfile-patterns=x\n"
                                               "create-command=no-such-program\ncreate-command[de]=sha1sum\n"
                                               "verify-command=sha1sum -c\n");
        // Restored before the first check, because a failing check leaves the function at once and
        // German would then stay set for the following tests.
        qputenv("LANGUAGE", language);
        QVERIFY(definition);
        // The id is the exception: its German entry is ignored, so a stored default id means the
        // same definition in every language.
        QCOMPARE(definition->id(), "x");
        QCOMPARE(definition->label(), "Summen");
        QCOMPARE(definition->outputFileName(), "x-de.txt");
        QCOMPARE(definition->createCommand(), program("sha1sum"));
    }

    void reportsMalformedDefinitions_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("error");
        // Without an id the message has to name the configuration group; the other rows show the
        // id.
        QTest::newRow("no id") << QByteArray("[Checksum Definition #noid]\noutput-file=x\nfile-patterns=x\n"
                                             "create-command=sha1sum\nverify-command=sha1sum -c\n")
                               << "Error in checksum definition Checksum Definition #noid: 'id' entry is empty/missing";
        QTest::newRow("no output file") << QByteArray("[Checksum Definition #x]\nid=x\nfile-patterns=x\n"
                                                      "create-command=sha1sum\nverify-command=sha1sum -c\n")
                                        << "Error in checksum definition x: 'output-file' entry is empty/missing";
        QTest::newRow("no patterns") << QByteArray("[Checksum Definition #x]\nid=x\noutput-file=x\n"
                                                   "create-command=sha1sum\nverify-command=sha1sum -c\n")
                                     << "Error in checksum definition x: 'file-patterns' entry is empty/missing";
        QTest::newRow("files and zero method") << group("x", "0|sha1sum %f")
                                               << "Error in checksum definition x: Cannot use both %f and | in 'create-command'";
        // Here %f is refused even inside a longer word, although such a %f would not be replaced
        // in a command without "|".
        QTest::newRow("files and newline method") << group("x", "sha1sum", "|sha1sum --x=%f")
                                                  << "Error in checksum definition x: Cannot use both %f and | in 'verify-command'";
        QTest::newRow("open quote") << group("x", "sha1sum 'a")
                                    << "Error in checksum definition x: Quoting error in 'create-command' entry";
        // A "|" is a prefix only at the start of the command. Further on it would be a shell pipe,
        // and no shell is involved.
        QTest::newRow("pipe") << group("x", "sha1sum %f | tee out")
                              << "Error in checksum definition x: 'create-command' too complex (would need shell)";
        // The substitution is found inside double quotes too. The command is only parsed and the
        // definition is dropped, so nothing of it runs.
        QTest::newRow("command substitution") << group("x", "sha1sum", "sha1sum -c \"$(rm -rf ~)\"")
                                              << "Error in checksum definition x: 'verify-command' too complex (would need shell)";
        QTest::newRow("empty command") << group("x", "")
                                       << "Error in checksum definition x: 'create-command' entry is empty/missing";
        QTest::newRow("missing command") << group("x", "sha1sum", QByteArray())
                                         << "Error in checksum definition x: 'verify-command' entry is empty/missing";
        // Only blanks remain once the "0|" prefix is taken off, which counts as an empty entry.
        QTest::newRow("blank command") << group("x", "0|  ")
                                       << "Error in checksum definition x: 'create-command' entry is empty/missing";
        QTest::newRow("unknown program") << group("x", "no-such-program-tamber %f")
                                         << "Error in checksum definition x: 'create-command' empty or not found";
        // An absolute path is not replaced by a lookup in PATH: sha1sum exists there, yet the
        // entry is refused. Compare the relative path in parsesCommands_data(), where the folder
        // is ignored.
        QTest::newRow("missing absolute program") << group("x", "sha1sum", "/no/such/folder/sha1sum -c")
                                                  << "Error in checksum definition x: 'verify-command' empty or not found";
    }
    void reportsMalformedDefinitions()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, error);
        // The bad group stands between two good ones, so the test also shows that reading goes on
        // after an error and keeps the order of the file.
        writeConfig(group("a-good", "sha1sum") + config + group("z-good", "sha256sum"));
        QStringList errors;
        const Definitions definitions = ChecksumDefinition::getChecksumDefinitions(errors);
        QCOMPARE(errors, QStringList{error});
        QCOMPARE(ids(definitions), (QStringList{"a-good", "z-good"}));
        // The overload without an error list must drop the same definition and keep the same two.
        QCOMPARE(ids(ChecksumDefinition::getChecksumDefinitions()), (QStringList{"a-good", "z-good"}));
    }

    void readsOnlyDefinitionGroups()
    {
        // Group names are matched with their case and from their start. "[checksum definition
        // #lower]" and "[Other Checksum Definition #x]" are passed over without an error, as is
        // the settings group.
        writeConfig("[ChecksumOperations]\nchecksum-definition-id=b\n\n" + group("a", "sha1sum")
                    + "[checksum definition #lower]\nid=lower\n\n[Other Checksum Definition #x]\nid=x\n\n" + group("b", "sha256sum"));
        QStringList errors;
        QCOMPARE(ids(ChecksumDefinition::getChecksumDefinitions(errors)), (QStringList{"a", "b"}));
        QCOMPARE(errors, QStringList{});
    }

    void noConfigurationGivesNoDefinitions()
    {
        QStringList errors;
        // init() has removed the file, and a missing configuration is not an error.
        QVERIFY(ChecksumDefinition::getChecksumDefinitions(errors).empty());
        QVERIFY(errors.isEmpty());
    }

    void defaultDefinition_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("expected");
        // A missing entry stands for "sha256sum", which is the last of the three definitions, so
        // this result cannot come from the fallback to the first.
        QTest::newRow("unset means sha256sum") << QByteArray() << "sha256sum";
        QTest::newRow("configured") << QByteArray("checksum-definition-id=sha1sum\n") << "sha1sum";
        QTest::newRow("unknown id gives the first") << QByteArray("checksum-definition-id=md5sum\n") << "first";
        // An entry that is present but empty is not the same as a missing one: it matches no id
        // and so leads to the first definition.
        QTest::newRow("empty id gives the first") << QByteArray("checksum-definition-id=\n") << "first";
        QTest::newRow("exact comparison") << QByteArray("checksum-definition-id=SHA1SUM\n") << "first";
    }
    void defaultDefinition()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QString, expected);
        // The setting is added last so that it falls into the [ChecksumOperations] group. For the
        // unset row that group stays empty.
        writeConfig(group("first", "sha1sum") + group("sha1sum", "sha1sum") + group("sha256sum", "sha256sum")
                    + "[ChecksumOperations]\n" + setting);
        const Definitions definitions = ChecksumDefinition::getChecksumDefinitions();
        QCOMPARE(definitions.size(), size_t(3));
        const auto chosen = ChecksumDefinition::getDefaultChecksumDefinition(definitions);
        QVERIFY(chosen);
        QCOMPARE(chosen->id(), expected);
    }

    void defaultDefinitionOfOddVectors()
    {
        writeConfig(group("sha256sum", "sha256sum") + "[ChecksumOperations]\nchecksum-definition-id=sha256sum\n");
        const Definitions definitions = ChecksumDefinition::getChecksumDefinitions();
        QVERIFY(!ChecksumDefinition::getDefaultChecksumDefinition({}));
        // The null entry is skipped while searching for the configured id.
        QCOMPARE(ChecksumDefinition::getDefaultChecksumDefinition({nullptr, definitions.front()}), definitions.front());
        writeConfig("[ChecksumOperations]\nchecksum-definition-id=other\n");
        // The default id is read again on each call, so the rewritten file takes effect for
        // definitions read earlier. No id matches "other", and the fallback is the first element
        // as it stands, here null, not the first usable one.
        QVERIFY(!ChecksumDefinition::getDefaultChecksumDefinition({nullptr, definitions.front()}));
    }

    void storesDefaultDefinition()
    {
        writeConfig("# mine\n" + group("sha1sum", "sha1sum") + group("sha256sum", "sha256sum"));
        const Definitions definitions = ChecksumDefinition::getChecksumDefinitions();
        QCOMPARE(definitions.size(), size_t(2));
        // The front definition is sha1sum. An unset entry would give sha256sum, so getting sha1sum
        // back proves that the stored value is used.
        ChecksumDefinition::setDefaultChecksumDefinition(definitions.front());
        QVERIFY(readFile(configFile()).contains("checksum-definition-id=sha1sum"));
        // Storing the entry must leave the rest of the file alone, including the user's comment
        // line.
        QVERIFY(readFile(configFile()).startsWith("# mine\n"));
        QCOMPARE(ChecksumDefinition::getDefaultChecksumDefinition(definitions), definitions.front());

        const QByteArray before = readFile(configFile());
        // Null is ignored: it neither clears the stored id nor touches the file.
        ChecksumDefinition::setDefaultChecksumDefinition(nullptr);
        QCOMPARE(readFile(configFile()), before);
    }

    void installPath()
    {
        QCOMPARE(ChecksumDefinition::installPath(), QCoreApplication::applicationDirPath());
        ChecksumDefinition::setInstallPath(QStringLiteral("/opt/x"));
        QCOMPARE(ChecksumDefinition::installPath(), "/opt/x");
        ChecksumDefinition::setInstallPath(QString());
        QCOMPARE(ChecksumDefinition::installPath(), QCoreApplication::applicationDirPath());
    }

    void nullProcess()
    {
        // The verify command uses standard input and the create command uses arguments, so the
        // check for null is tested for both ways of passing names.
        const auto definition = onlyDefinition(group("x", "sha1sum", "|sha1sum -c"));
        QVERIFY(definition);
        QTest::ignoreMessage(QtWarningMsg,
                             "bool Tamber::ChecksumDefinition::startCreateCommand(QProcess *, const QStringList &) const: process == NULL");
        QVERIFY(!definition->startCreateCommand(nullptr, {"a"}));
        QTest::ignoreMessage(QtWarningMsg,
                             "bool Tamber::ChecksumDefinition::startVerifyCommand(QProcess *, const QStringList &) const: process == NULL");
        QVERIFY(!definition->startVerifyCommand(nullptr, {"a"}));
    }

    // "cat" echoes what reaches its standard input, byte for byte.
    void standardInputGetsTheNamesBytes_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QByteArray>("input");
        const QString composed = QStringLiteral("caf\u00e9.txt");
        // Every name is ended by the separator, the last one included. "-c" arrives unchanged,
        // since a name on standard input gets no "./" in front.
        QTest::newRow("lines") << QByteArray("|cat") << QStringList{"a b", "-c", composed}
                               << QByteArray("a b\n-c\ncaf\xc3\xa9.txt\n");
        // The length is given because the constructor would otherwise stop at the first zero byte:
        // 3 + 1 for "a b", then 9 + 1 for the accented name, whose é takes two bytes, makes 14.
        QTest::newRow("zero bytes") << QByteArray("0|cat") << QStringList{"a b", composed}
                                    << QByteArray("a b\0caf\xc3\xa9.txt\0", 14);
        QTest::newRow("line feed with zero bytes") << QByteArray("0|cat") << QStringList{"line\nfeed", "cr\rx"}
                                                   << QByteArray("line\nfeed\0cr\rx\0", 15);
        // Even without names the input must be closed, or cat would wait for more.
        QTest::newRow("no files") << QByteArray("0|cat") << QStringList{} << QByteArray();
    }
    void standardInputGetsTheNamesBytes()
    {
        QFETCH(QByteArray, command);
        QFETCH(QStringList, files);
        QFETCH(QByteArray, input);
        const auto definition = onlyDefinition(group("cat", command, command));
        QVERIFY(definition);
        for (const bool create : {true, false}) {
            QProcess process;
            QVERIFY(create ? definition->startCreateCommand(&process, files) : definition->startVerifyCommand(&process, files));
            QCOMPARE(process.arguments(), QStringList{});
            // cat ends only when the write channel was closed.
            QVERIFY(runToEnd(process));
            QCOMPARE(process.readAllStandardOutput(), input);
        }
    }

    void refusesNamesThatWouldSplit_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("name");
        // In line mode a line feed inside a name would turn it into two names, so the start is
        // refused. With zero bytes the same name is accepted, as
        // standardInputGetsTheNamesBytes_data() shows.
        QTest::newRow("line feed") << QByteArray("|cat") << "line\nfeed.txt";
        QTest::newRow("carriage return") << QByteArray("|cat") << "cr\r.txt";
        // The explicit length of 9 keeps the zero character in the string: 4 characters, the zero,
        // and 4 more. It is refused in both modes.
        QTest::newRow("zero character, lines") << QByteArray("|cat") << QString::fromUtf16(u"zero\0.txt", 9);
        QTest::newRow("zero character, zero bytes") << QByteArray("0|cat") << QString::fromUtf16(u"zero\0.txt", 9);
    }
    void refusesNamesThatWouldSplit()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, name);
        const auto definition = onlyDefinition(group("cat", command));
        QVERIFY(definition);
        QProcess process;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^startCreateCommand cannot pass a file name"));
        // The bad name comes second. The process has neither a program nor a running child
        // afterwards, so all names are checked before anything is started, and "good.txt" is not
        // passed on alone.
        QVERIFY(!definition->startCreateCommand(&process, {"good.txt", name}));
        QCOMPARE(process.state(), QProcess::NotRunning);
        QCOMPARE(process.program(), QString());
    }

    void commandLineKeepsNamesFromBeingOptions()
    {
        const auto definition = onlyDefinition(group("x", "sha1sum %f", "sha1sum -c -- %f"));
        QVERIFY(definition);
        QProcess process;
        QVERIFY(definition->startCreateCommand(&process, {"-a", "/abs/-b", "c-", "-", "sub/-d"}));
        // A name that begins with "-" gets "./" in front and still means the same file. That
        // includes a lone "-", which many programs take as standard input. A dash elsewhere in the
        // path changes nothing.
        QCOMPARE(process.arguments(), (QStringList{"./-a", "/abs/-b", "c-", "./-", "sub/-d"}));
        process.waitForFinished(processTimeoutMs);
    }

    void commandLineStartFailureShowsInTheProcess()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeDataFile(dir.path(), "not-executable", "data");
        const auto definition = onlyDefinition(group("x", QFile::encodeName(dir.path()) + "/not-executable"));
        QVERIFY(definition);
        QProcess process;
        // The file exists, so the definition is accepted, and starting by command line returns
        // true without waiting for the outcome. The caller learns of the failure only from the
        // process itself.
        QVERIFY(definition->startCreateCommand(&process, {"a"}));
        QVERIFY(!process.waitForStarted(processTimeoutMs));
        QCOMPARE(process.error(), QProcess::FailedToStart);
    }

    void standardInputStartFailureIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeDataFile(dir.path(), "not-executable", "data");
        const auto definition = onlyDefinition(group("x", "|" + QFile::encodeName(dir.path()) + "/not-executable"));
        QVERIFY(definition);
        QProcess process;
        // Unlike the command-line case, the failed start already shows in the return value when
        // names have to be written to standard input.
        QVERIFY(!definition->startCreateCommand(&process, {"a"}));
    }

    // The real programs create a checksum file that they verify afterwards, so every name went
    // through as the file's own name.
    void createsAndVerifiesWithRealPrograms_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("sha1sum, names as arguments") << "sha1sum" << awkwardNames();
        QTest::newRow("sha256sum, names appended") << "sha256sum" << awkwardNames();
        QTest::newRow("sha256sum, names on input with zero bytes") << "sha256-stdin" << awkwardNames();
        QStringList oneLineNames = awkwardNames();
        // Drops the name with the line feed, which the line-separated method refuses.
        oneLineNames.removeLast();
        QTest::newRow("sha1sum, names on input in lines") << "sha1-lines" << oneLineNames;
    }
    void createsAndVerifiesWithRealPrograms()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, files);
        writeConfig(realDefinitions);
        QStringList errors;
        const Definitions definitions = ChecksumDefinition::getChecksumDefinitions(errors);
        QCOMPARE(errors, QStringList{});
        const auto it = std::find_if(definitions.cbegin(), definitions.cend(), [&id](const auto &definition) {
            return definition->id() == id;
        });
        QVERIFY(it != definitions.cend());
        const std::shared_ptr<ChecksumDefinition> definition = *it;

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString &file : files) {
            // Each file holds its own name, so no two of them have the same checksum.
            writeDataFile(dir.path(), file, file.toUtf8());
        }
        // The decomposed form of the accented name is another file, with other content.
        writeDataFile(dir.path(), files.at(2).normalized(QString::NormalizationForm_D), "decomposed");

        QProcess create;
        // The names are relative, so both processes have to run in the folder that holds the
        // files.
        create.setWorkingDirectory(dir.path());
        QVERIFY(definition->startCreateCommand(&create, files));
        QVERIFY(runToEnd(create));
        QCOMPARE(create.readAllStandardError(), QByteArray());
        QCOMPARE(create.exitCode(), 0);
        const QByteArray sums = create.readAllStandardOutput();
        QFile output(dir.filePath(definition->outputFileName()));
        QVERIFY(output.open(QIODevice::WriteOnly));
        output.write(sums);
        // Closing writes the buffered sums to disk before the verifying program reads them.
        output.close();

        QProcess verify;
        verify.setWorkingDirectory(dir.path());
        QVERIFY(definition->startVerifyCommand(&verify, {definition->outputFileName()}));
        QVERIFY(runToEnd(verify));
        const QByteArray report = verify.readAllStandardOutput();
        QCOMPARE(verify.readAllStandardError(), QByteArray());
        QCOMPARE(verify.exitCode(), 0);
        // One OK line for each name: 5 for the full list and 4 for the row without the line feed.
        QCOMPARE(report.count(": OK\n"), files.size());
        QVERIFY(report.contains("caf\xc3\xa9 cr\xc3\xa8me.txt: OK"));
        QVERIFY(!report.contains("decomposed"));
    }

    void verifyingNoticesAChangedFile()
    {
        writeConfig(realDefinitions);
        const Definitions definitions = ChecksumDefinition::getChecksumDefinitions();
        // This configuration has no stored default, so sha256sum is chosen although sha1sum comes
        // first.
        const auto definition = ChecksumDefinition::getDefaultChecksumDefinition(definitions);
        QVERIFY(definition);
        QCOMPARE(definition->id(), "sha256sum");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeDataFile(dir.path(), "-data.txt", "one");
        QProcess create;
        create.setWorkingDirectory(dir.path());
        QVERIFY(definition->startCreateCommand(&create, {"-data.txt"}));
        QVERIFY(runToEnd(create));
        QCOMPARE(create.exitCode(), 0);
        QFile output(dir.filePath(definition->outputFileName()));
        QVERIFY(output.open(QIODevice::WriteOnly));
        output.write(create.readAllStandardOutput());
        output.close();
        // Changed only after the sums were saved. Old and new content have the same length, so the
        // checksum has to tell them apart.
        writeDataFile(dir.path(), "-data.txt", "two");

        QProcess verify;
        verify.setWorkingDirectory(dir.path());
        QVERIFY(definition->startVerifyCommand(&verify, {definition->outputFileName()}));
        QVERIFY(runToEnd(verify));
        QCOMPARE(verify.exitCode(), 1);
        // The leading dash made the name "./-data.txt" when the sums were created, so the checksum
        // file and this report carry that form.
        QVERIFY(verify.readAllStandardOutput().contains("./-data.txt: FAILED"));
    }
};

TAMBER_TEST_MAIN(ChecksumDefinitionTest)
#include "tst_checksumdefinition.moc"
