// External checksum programs (sha256sum and the like) that create a checksum file for a set of files
// and verify such a file later.
//
// The definitions are groups "[Checksum Definition #...]" of the configuration "libcorvanerc":
//
//     [Checksum Definition #sha256sum]
//     id=sha256sum
//     Name=SHA-256
//     output-file=sha256sum.txt
//     file-patterns=sha256sum.txt
//     create-command=sha256sum --
//     verify-command=sha256sum -c --
//
// A command is a program and its arguments, split into words the way a shell splits a simple
// command (quotes, backslashes, a leading "~"); anything that would need a shell (pipes,
// redirections, variables, globs) is refused, and no command ever runs through a shell. The word
// "%f" is where the file names go; without it they follow the last argument. "%I" inside a word
// stands for installPath(). A command that starts with "|" gets the names on its standard input,
// one per line; with "0|" each name ends with a zero byte instead.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QProcess;

namespace Tamber
{
class ChecksumDefinition
{
public:
    enum ArgumentPassingMethod : qint32 {
        CommandLine = 0,            // as arguments, where the "%f" word stands
        NewlineSeparatedStdin = 1,  // on standard input, each name followed by a line feed
        NullSeparatedStdin = 2,     // on standard input, each name followed by a zero byte
    };

    // Both commands start out with the command-line method; an empty label gives the id.
    ChecksumDefinition(const QString &id, const QString &label, const QString &outputFileName, const QStringList &patterns);
    virtual ~ChecksumDefinition();
    ChecksumDefinition(const ChecksumDefinition &) = delete;
    ChecksumDefinition &operator=(const ChecksumDefinition &) = delete;

    QString id() const;
    QString label() const;
    // The name of the checksum file that the create command's output is meant for.
    QString outputFileName() const;
    // Regular expressions, each matched against a checksum file's whole name.
    QStringList patterns() const;
    ArgumentPassingMethod createCommandArgumentPassingMethod() const;
    ArgumentPassingMethod verifyCommandArgumentPassingMethod() const;

    QString createCommand() const;
    QString verifyCommand() const;

    // Starts the program on the process, which the caller owns and reads. With the command-line
    // method the result is true once the start was asked for, even when the program cannot run:
    // the process reports that; a relative name beginning with "-" gets "./" in front, so that it
    // cannot pass for an option. With a standard-input method the call waits up to 30 seconds for
    // the start and is true when all names were handed over and the channel closed; each name goes
    // as the bytes that name the file on disk. False for a null process, and for a name that the
    // method cannot pass intact (a line break with the newline method, a zero character with
    // either standard-input method).
    bool startCreateCommand(QProcess *process, const QStringList &files) const;
    bool startVerifyCommand(QProcess *process, const QStringList &files) const;

    // The folder that "%I" stands for: the application's folder unless set otherwise. Empty (with
    // a warning) before the application object exists. Thread-safe.
    static QString installPath();
    // An empty path makes the next installPath() take the application's folder again.
    static void setInstallPath(const QString &path);

    // Every definition that could be read; groups with errors are left out.
    static std::vector<std::shared_ptr<ChecksumDefinition>> getChecksumDefinitions();
    // The same, with one message appended to errors per group that could not be read.
    static std::vector<std::shared_ptr<ChecksumDefinition>> getChecksumDefinitions(QStringList &errors);

    // The user's default among definitions ("sha256sum" when none is set); the first one when none
    // has that id; null for an empty vector.
    static std::shared_ptr<ChecksumDefinition> getDefaultChecksumDefinition(const std::vector<std::shared_ptr<ChecksumDefinition>> &definitions);
    // Stores the definition's id as the user's default and writes it at once; null does nothing.
    static void setDefaultChecksumDefinition(const std::shared_ptr<ChecksumDefinition> &definition);

protected:
    void setCreateCommandArgumentPassingMethod(ArgumentPassingMethod method);
    void setVerifyCommandArgumentPassingMethod(ArgumentPassingMethod method);

private:
    virtual QString doCreateCommand() const = 0;
    virtual QString doVerifyCommand() const = 0;
    virtual QStringList doCreateArguments(const QStringList &files) const = 0;
    virtual QStringList doVerifyArguments(const QStringList &files) const = 0;

    class Private;
    std::unique_ptr<Private> d;
};
}
