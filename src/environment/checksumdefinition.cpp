/*
 * Reads checksum programs from the configuration and starts them on lists of files. Loading makes
 * one object per matching configuration group: its constructor checks the entries and parses both
 * commands into a program, fixed arguments and a way of passing file names, and a fault drops that
 * one definition and leaves a message. Starting goes from the two public start functions through
 * one shared routine, which puts the names into the arguments or writes them to standard input.
 * The install path is shared by the whole process and guarded by a mutex; it is put into the
 * commands while they are parsed, so it has to be set before the definitions are loaded.
 */
#include "environment/checksumdefinition.h"

#include "environment/exception.h"
#include "environment/i18n_p.h"
#include "environment/librarylog.h"

#include <zf/zfconfiggroup.h>
#include <zf/zfsharedconfig.h>
#include <zf/zfshell.h>

#include <gpg-error.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <exception>
#include <functional>

namespace Tamber
{
namespace
{
using Method = ChecksumDefinition::ArgumentPassingMethod;

// Applies to the two standard-input methods; a program that gets its names as arguments is not
// waited for.
constexpr int startTimeoutMs = 30000;

// One configuration holds both the definitions and the id of the default one.
QString configName()
{
    return QStringLiteral("libcorvanerc");
}

// Thrown while a definition is being constructed and caught in getChecksumDefinitions(), where its
// text becomes one entry of the error list. MessageOnly because the text already names the
// definition and the fault.
class ChecksumDefinitionError : public Exception
{
public:
    ChecksumDefinitionError(const QString &id, const QString &message)
        : Exception(GPG_ERR_INV_PARAMETER, zfi18ndS(translationDomain, "Error in checksum definition %1: %2", id, message),
                    GpgME::Exception::MessageOnly)
    {
    }
};

// A command line taken apart once, at loading. The file names go between the two argument lists;
// with a standard-input method the second list stays empty, since "%f" is refused there.
struct ParsedCommand {
    QString program;
    QStringList argumentsBeforeFiles;
    QStringList argumentsAfterFiles;
    Method method = ChecksumDefinition::CommandLine;
};

// Stand-ins that survive the word splitting unchanged, so that "%f" and "%I" may sit inside quotes.
const QString &filesPlaceholder()
{
    static const QString placeholder = QStringLiteral("__files_go_here__");
    return placeholder;
}

const QString &pathPlaceholder()
{
    static const QString placeholder = QStringLiteral("__path_goes_here__");
    return placeholder;
}

// Cuts the prefix off the caller's string: "0|xargs -0 sha256sum" leaves "xargs -0 sha256sum" and
// gives NullSeparatedStdin. Without a prefix the string is unchanged.
Method takeMethodPrefix(QString &command)
{
    if (command.startsWith(QLatin1String("0|"))) {
        command.remove(0, 2);
        return ChecksumDefinition::NullSeparatedStdin;
    }
    if (command.startsWith(QLatin1Char('|'))) {
        command.remove(0, 1);
        return ChecksumDefinition::NewlineSeparatedStdin;
    }
    return ChecksumDefinition::CommandLine;
}

// A bare name is looked for on the search path (by its last component only); an absolute path is
// taken as it is, or with one of the suffixes that other systems give programs.
QString findProgram(const QString &word)
{
    // A relative path loses its directories here: "tools/sha256sum" is looked for as "sha256sum".
    if (!QDir::isAbsolutePath(word)) {
        return QStandardPaths::findExecutable(QFileInfo(word).fileName());
    }
    // The empty suffix comes first, so a file of exactly the given name wins over one with a
    // suffix.
    for (const char *suffix : {"", ".exe", ".bat", ".bin", ".cmd"}) {
        const QString candidate = word + QLatin1String(suffix);
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return QString();
}

QStringList splitCommand(const QString &command, const QString &id, const QString &key)
{
    ZfShell::Errors error = ZfShell::NoError;
    // AbortOnMeta makes the splitter refuse pipes, redirections and the like, because no shell
    // will be there to carry them out.
    QStringList words = ZfShell::splitArgs(command, ZfShell::TildeExpand | ZfShell::AbortOnMeta, &error);
    // Brings back "%f" inside the split words. parseCommand() later treats only a word that is
    // exactly "%f" as the place for the files.
    words.replaceInStrings(filesPlaceholder(), QStringLiteral("%f"));
    // After the splitting, so that an install path with blanks stays inside its word.
    if (std::any_of(words.cbegin(), words.cend(), [](const QString &word) {
            return word.contains(pathPlaceholder());
        })) {
        // The install path is asked for only when a word needs it, so commands without "%I" do not
        // depend on the application object.
        words.replaceInStrings(pathPlaceholder(), ChecksumDefinition::installPath());
    }
    // Tested before the words are returned, so that a command the splitter refused is reported
    // with its real reason and not as an empty entry by parseCommand().
    if (error == ZfShell::FoundMeta) {
        throw ChecksumDefinitionError(id, zfi18ndS(translationDomain, "'%1' too complex (would need shell)", key));
    }
    if (error == ZfShell::BadQuoting) {
        throw ChecksumDefinitionError(id, zfi18ndS(translationDomain, "Quoting error in '%1' entry", key));
    }
    return words;
}

void logParsedCommand(const QString &id, const ParsedCommand &command)
{
    // The "find |" texts below only picture how the names will arrive; no such command is run.
    const QStringList arguments = command.argumentsBeforeFiles + command.argumentsAfterFiles;
    switch (command.method) {
    case ChecksumDefinition::NullSeparatedStdin:
        qCDebug(TAMBER_LOG) << "ChecksumDefinition[" << id << "]"
                            << "find -print0 | " << command.program << arguments;
        break;
    case ChecksumDefinition::NewlineSeparatedStdin:
        qCDebug(TAMBER_LOG) << "ChecksumDefinition[" << id << "]"
                            << "find | " << command.program << arguments;
        break;
    case ChecksumDefinition::CommandLine:
        qCDebug(TAMBER_LOG) << "ChecksumDefinition[" << id << "]" << command.program << command.argumentsBeforeFiles << "%f"
                            << command.argumentsAfterFiles;
        break;
    }
}

// key is the entry the command comes from ("create-command" or "verify-command"), for the messages.
ParsedCommand parseCommand(const QString &text, const QString &id, const QString &key)
{
    ParsedCommand result;
    QString command = text;
    // The prefix has to go before the splitting, because "|" is a shell metacharacter and would
    // make the splitter refuse the command.
    result.method = takeMethodPrefix(command);
    // With a standard-input method no names are put into the arguments, so a "%f" would have
    // nothing to stand for.
    if (result.method != ChecksumDefinition::CommandLine && command.contains(QLatin1String("%f"))) {
        throw ChecksumDefinitionError(id, zfi18ndS(translationDomain, "Cannot use both %f and | in '%1'", key));
    }
    command.replace(QLatin1String("%f"), filesPlaceholder());
    command.replace(QLatin1String("%I"), pathPlaceholder());

    const QStringList words = splitCommand(command, id, key);
    qCDebug(TAMBER_LOG) << "ChecksumDefinition[" << id << "]" << words;
    // Guards front() below, which must not be called on an empty list.
    if (words.isEmpty()) {
        throw ChecksumDefinitionError(id, zfi18ndS(translationDomain, "'%1' entry is empty/missing", key));
    }
    result.program = findProgram(words.front());
    if (result.program.isEmpty()) {
        throw ChecksumDefinitionError(id, zfi18ndS(translationDomain, "'%1' empty or not found", key));
    }
    // The search starts behind the program word. For "sum -a %f -b" the index is 2: mid(1, 1)
    // gives "-a" before the files and mid(3) gives "-b" after them.
    const qsizetype filesIndex = words.indexOf(QStringLiteral("%f"), 1);
    if (filesIndex < 0) {
        // Without "%f" the fixed arguments all come first, and the files, if passed as arguments,
        // follow at the end.
        result.argumentsBeforeFiles = words.mid(1);
    } else {
        result.argumentsBeforeFiles = words.mid(1, filesIndex - 1);
        result.argumentsAfterFiles = words.mid(filesIndex + 1);
    }
    logParsedCommand(id, result);
    return result;
}

// A definition made from one configuration group. It either comes out of the constructor complete
// or the constructor throws, so its other methods need no checks.
class ZfConfigBasedChecksumDefinition : public ChecksumDefinition
{
public:
    // The id is read untranslated because it is compared with the stored default id and must not
    // change with the language; the name is for display and may be translated.
    explicit ZfConfigBasedChecksumDefinition(const ZfConfigGroup &group)
        : ChecksumDefinition(group.readEntryUntranslated("id"), group.readEntry("Name"), group.readEntry("output-file"),
                             group.readEntry("file-patterns", QStringList()))
    {
        // Without an id the message can name only the group. The checks after this one use the id.
        if (id().isEmpty()) {
            throw ChecksumDefinitionError(group.name(), zfi18ndS(translationDomain, "'id' entry is empty/missing"));
        }
        if (outputFileName().isEmpty()) {
            throw ChecksumDefinitionError(id(), zfi18ndS(translationDomain, "'output-file' entry is empty/missing"));
        }
        if (patterns().isEmpty()) {
            throw ChecksumDefinitionError(id(), zfi18ndS(translationDomain, "'file-patterns' entry is empty/missing"));
        }
        // Parsing looks up the program as well, so a definition is dropped when either of its two
        // programs is not found. The method is copied to the base class, since the start functions
        // read it from there.
        m_create = parseCommand(group.readEntry("create-command"), id(), QStringLiteral("create-command"));
        setCreateCommandArgumentPassingMethod(m_create.method);
        m_verify = parseCommand(group.readEntry("verify-command"), id(), QStringLiteral("verify-command"));
        setVerifyCommandArgumentPassingMethod(m_verify.method);
    }

private:
    QString doCreateCommand() const override
    {
        return m_create.program;
    }
    QString doVerifyCommand() const override
    {
        return m_verify.program;
    }
    QStringList doCreateArguments(const QStringList &files) const override
    {
        // For a standard-input method the list is empty and just the fixed arguments remain.
        return m_create.argumentsBeforeFiles + files + m_create.argumentsAfterFiles;
    }
    QStringList doVerifyArguments(const QStringList &files) const override
    {
        return m_verify.argumentsBeforeFiles + files + m_verify.argumentsAfterFiles;
    }

    ParsedCommand m_create;
    ParsedCommand m_verify;
};

// A relative name that begins with "-" would reach the program as an option.
QStringList namesSafeAsArguments(const QStringList &files)
{
    QStringList result;
    result.reserve(files.size());
    for (const QString &file : files) {
        // "-c.txt" becomes "./-c.txt", which names the same file. Absolute paths do not begin with
        // "-" and stay as they are.
        result.push_back(file.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + file : file);
    }
    return result;
}

// A name holding its own terminator would reach the program as two names.
bool namesFitStandardInput(const char *functionName, const QStringList &files, Method method)
{
    // A zero character is refused for both methods, a line break just for the newline-separated
    // one: "a\nb" would arrive there as "a" and "b", while between zero bytes it is an ordinary
    // name. One bad name refuses the whole list.
    for (const QString &file : files) {
        const bool holdsLineBreak = file.contains(QLatin1Char('\n')) || file.contains(QLatin1Char('\r'));
        if (file.contains(QChar(0)) || (method == ChecksumDefinition::NewlineSeparatedStdin && holdsLineBreak)) {
            qCWarning(TAMBER_LOG) << functionName << "cannot pass a file name with a line break or zero character on standard input:" << file;
            return false;
        }
    }
    return true;
}

// File names on Unix are bytes: each goes as the bytes that name it on disk, never in another
// Unicode normalisation form (which would name another file, or none).
QByteArray standardInputBlock(const QStringList &files, Method method)
{
    // The last name gets its terminator too: "a.txt" and "b.txt" make 12 bytes, two names of 5
    // bytes and two terminators. An empty list gives an empty block.
    const char terminator = method == ChecksumDefinition::NullSeparatedStdin ? '\0' : '\n';
    QByteArray block;
    for (const QString &file : files) {
        block += QFile::encodeName(file);
        block += terminator;
    }
    return block;
}

// The names under which the shared start routine logs, so that a message shows which public
// function was called.
struct Operation {
    const char *functionName;
    const char *signature;
};

// QProcess runs the program itself, never through a shell.
bool startProgram(const Operation &operation, QProcess *process, const QString &program, Method method,
                  const std::function<QStringList(const QStringList &)> &argumentsFor, const QStringList &files)
{
    if (!process) {
        qCWarning(TAMBER_LOG, "%s: process == NULL", operation.signature);
        return false;
    }
    // Returns true without waiting for the start. That the program could not be run shows later,
    // in the error state and signals of the process.
    if (method == ChecksumDefinition::CommandLine) {
        const QStringList arguments = argumentsFor(namesSafeAsArguments(files));
        qCDebug(TAMBER_LOG).noquote() << "Starting:" << program << arguments.join(QLatin1Char(' '));
        process->start(program, arguments, QIODevice::ReadOnly);
        return true;
    }
    // Checked before the start, so a refused list leaves no program running.
    if (!namesFitStandardInput(operation.functionName, files, method)) {
        return false;
    }
    const QStringList arguments = argumentsFor(QStringList());
    qCDebug(TAMBER_LOG).noquote() << "Starting:" << program << arguments.join(QLatin1Char(' '));
    process->start(program, arguments, QIODevice::ReadWrite);
    // Blocks the caller for up to 30 seconds. Unlike the branch above, this one can therefore
    // report a program that does not start.
    if (!process->waitForStarted(startTimeoutMs)) {
        return false;
    }
    const QByteArray block = standardInputBlock(files, method);
    // QProcess takes the block into its own buffer, so the result tells that it was accepted, not
    // that the program has read it.
    if (process->write(block) != block.size()) {
        return false;
    }
    // Gives the program its end of input once the buffered names are written. Without it, a
    // program that reads to the end would wait forever.
    process->closeWriteChannel();
    return true;
}

// A static inside a function is built on first use, so the mutex and the path below are ready even
// for calls made during static initialisation.
QMutex &installPathMutex()
{
    static QMutex mutex;
    return mutex;
}

// Returns a reference to the shared string: read or change it only while holding
// installPathMutex().
QString &installPathStorage()
{
    static QString path;
    return path;
}
}

class ChecksumDefinition::Private
{
public:
    QString id;
    QString label;
    QString outputFileName;
    QStringList patterns;
    ArgumentPassingMethod createMethod = CommandLine;
    ArgumentPassingMethod verifyMethod = CommandLine;
};

ChecksumDefinition::ChecksumDefinition(const QString &id, const QString &label, const QString &outputFileName,
                                       const QStringList &patterns)
    : d(new Private)
{
    d->id = id;
    // Keeps the label from being empty when the configuration gives no name.
    d->label = label.isEmpty() ? id : label;
    d->outputFileName = outputFileName;
    d->patterns = patterns;
}

ChecksumDefinition::~ChecksumDefinition() = default;

QString ChecksumDefinition::id() const
{
    return d->id;
}

QString ChecksumDefinition::label() const
{
    return d->label;
}

QString ChecksumDefinition::outputFileName() const
{
    return d->outputFileName;
}

QStringList ChecksumDefinition::patterns() const
{
    return d->patterns;
}

ChecksumDefinition::ArgumentPassingMethod ChecksumDefinition::createCommandArgumentPassingMethod() const
{
    return d->createMethod;
}

ChecksumDefinition::ArgumentPassingMethod ChecksumDefinition::verifyCommandArgumentPassingMethod() const
{
    return d->verifyMethod;
}

void ChecksumDefinition::setCreateCommandArgumentPassingMethod(ArgumentPassingMethod method)
{
    d->createMethod = method;
}

void ChecksumDefinition::setVerifyCommandArgumentPassingMethod(ArgumentPassingMethod method)
{
    d->verifyMethod = method;
}

QString ChecksumDefinition::createCommand() const
{
    // The public functions are fixed and forward to virtual ones, so a subclass supplies just the
    // program and its arguments.
    return doCreateCommand();
}

QString ChecksumDefinition::verifyCommand() const
{
    return doVerifyCommand();
}

bool ChecksumDefinition::startCreateCommand(QProcess *process, const QStringList &files) const
{
    const Operation operation{"startCreateCommand",
                              "bool Tamber::ChecksumDefinition::startCreateCommand(QProcess *, const QStringList &) const"};
    // Passes a function instead of finished arguments, because startProgram() decides which names
    // go in: the adjusted ones for the command line, none for standard input. It is called before
    // this function returns, so capturing this is enough.
    return startProgram(operation, process, doCreateCommand(), createCommandArgumentPassingMethod(),
                        [this](const QStringList &names) {
                            return doCreateArguments(names);
                        },
                        files);
}

bool ChecksumDefinition::startVerifyCommand(QProcess *process, const QStringList &files) const
{
    const Operation operation{"startVerifyCommand",
                              "bool Tamber::ChecksumDefinition::startVerifyCommand(QProcess *, const QStringList &) const"};
    return startProgram(operation, process, doVerifyCommand(), verifyCommandArgumentPassingMethod(),
                        [this](const QStringList &names) {
                            return doVerifyArguments(names);
                        },
                        files);
}

QString ChecksumDefinition::installPath()
{
    // Held until the returned copy is made, so another thread cannot change the string during the
    // lookup or the copying.
    const QMutexLocker locker(&installPathMutex());
    QString &path = installPathStorage();
    // The application's directory is looked up once and kept. While there is no application object
    // the path stays empty and the next call tries again.
    if (path.isEmpty()) {
        if (QCoreApplication::instance()) {
            path = QCoreApplication::applicationDirPath();
        } else {
            qCWarning(TAMBER_LOG, "checksumdefinition: installPath() called before QCoreApplication was constructed");
        }
    }
    return path;
}

void ChecksumDefinition::setInstallPath(const QString &path)
{
    const QMutexLocker locker(&installPathMutex());
    // An empty path brings back the application's directory at the next installPath(). Definitions
    // already loaded keep the path they were parsed with.
    installPathStorage() = path;
}

std::vector<std::shared_ptr<ChecksumDefinition>> ChecksumDefinition::getChecksumDefinitions()
{
    QStringList ignored;
    return getChecksumDefinitions(ignored);
}

std::vector<std::shared_ptr<ChecksumDefinition>> ChecksumDefinition::getChecksumDefinitions(QStringList &errors)
{
    static const QRegularExpression definitionGroup(QStringLiteral("^Checksum Definition #"));
    const ZfSharedConfig::Ptr config = ZfSharedConfig::openConfig(configName());
    std::vector<std::shared_ptr<ChecksumDefinition>> definitions;
    // The try block sits inside the loop, so one faulty group does not stop the others from
    // loading.
    for (const QString &groupName : config->groupList().filter(definitionGroup)) {
        try {
            definitions.push_back(std::make_shared<ZfConfigBasedChecksumDefinition>(ZfConfigGroup(config, groupName)));
        } catch (const std::exception &e) {
            // On the default output, not the library's category: the texts are the user's
            // configuration mistakes, to be seen without enabling the library's debug lines.
            qDebug() << e.what();
            // Messages are appended; what the caller's list already held stays there.
            errors.push_back(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            errors.push_back(zfi18ndS(translationDomain, "Caught unknown exception in group %1", groupName));
        }
    }
    return definitions;
}

std::shared_ptr<ChecksumDefinition>
ChecksumDefinition::getDefaultChecksumDefinition(const std::vector<std::shared_ptr<ChecksumDefinition>> &definitions)
{
    const ZfConfigGroup group(ZfSharedConfig::openConfig(configName()), "ChecksumOperations");
    const QString defaultId = group.readEntry("checksum-definition-id", QStringLiteral("sha256sum"));
    // A missing entry means "sha256sum". An entry that is present but empty skips the search and
    // leads straight to the first definition.
    if (!defaultId.isEmpty()) {
        const auto it = std::find_if(definitions.cbegin(), definitions.cend(), [&defaultId](const auto &definition) {
            return definition && definition->id() == defaultId;
        });
        if (it != definitions.cend()) {
            return *it;
        }
    }
    // Also reached when the stored id belongs to no loaded definition, for example because its
    // program was not found. Callers have to expect null when the list is empty.
    return definitions.empty() ? nullptr : definitions.front();
}

void ChecksumDefinition::setDefaultChecksumDefinition(const std::shared_ptr<ChecksumDefinition> &definition)
{
    // Null leaves the stored choice as it is; it does not clear it.
    if (!definition) {
        return;
    }
    ZfConfigGroup group(ZfSharedConfig::openConfig(configName()), "ChecksumOperations");
    group.writeEntry(QStringLiteral("checksum-definition-id"), definition->id(), ZfConfigBase::Normal);
    // Writes the change out at once instead of leaving it until the configuration object is
    // destroyed.
    group.sync();
}
}
