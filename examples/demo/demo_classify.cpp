/*
 * Makes sample files in a temporary folder, prints how they are classified and how signatures and
 * signed data are matched, then creates and verifies a checksum file through external commands.
 * The steps share the folder and the file list, in which notes.txt has to come first because
 * classifyFiles() builds its signature lookups on the front entry. The checksum step takes its
 * definition from a configuration file in the same folder, so XDG_CONFIG_HOME points there while
 * it runs and is put back afterwards.
 */
#include "demosections.h"

#include <environment/checksumdefinition.h>
#include <environment/gnupg.h>
#include <presentation/classify.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace
{
// Limit for each external process on its own: 30000 ms is half a minute.
constexpr int timeoutMs = 30000;

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A write that takes fewer bytes than given counts as a failure, as does the -1 that write()
    // returns on error.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Runs gpg on the demo's GnuPG home; true when it succeeded.
bool runGpg(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess gpg;
    gpg.start(Tamber::gpgPath(), QStringList{QStringLiteral("--batch"), QStringLiteral("--yes")} + arguments);
    // gpg must end in time, must not crash and must exit with 0. In the other cases the caller's
    // output buffer is left untouched.
    if (!gpg.waitForFinished(timeoutMs) || gpg.exitStatus() != QProcess::NormalExit || gpg.exitCode() != 0) {
        return false;
    }
    if (output) {
        *output = gpg.readAllStandardOutput();
    }
    return true;
}

// A few files of the kinds the classification tells apart.
QStringList makeSampleFiles(const QDir &folder, QTextStream &out)
{
    QStringList files;
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    writeFile(text, "Meeting at noon.\n");
    files << text;
    QByteArray key;
    // An export that succeeds but yields no bytes adds no file, so keys.asc is in the list only
    // when there is something to classify.
    if (runGpg({QStringLiteral("--armor"), QStringLiteral("--export")}, &key) && !key.isEmpty()) {
        const QString keyFile = folder.filePath(QStringLiteral("keys.asc"));
        writeFile(keyFile, key);
        files << keyFile;
    }
    const QString signature = text + QStringLiteral(".sig");
    // Loopback mode makes gpg take the passphrase from the option instead of opening a prompt,
    // which would hold the demo up until the timeout.
    if (runGpg({QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"), QStringLiteral("--passphrase"), QString(),
                QStringLiteral("--detach-sign"), QStringLiteral("-o"), signature, text})) {
        files << signature;
    } else {
        out << "(no secret key to sign with: no signature file)\n";
    }
    // Holds just the opening armor line and no message body.
    const QString mail = folder.filePath(QStringLiteral("msg(1).asc"));
    writeFile(mail, "-----BEGIN PGP MESSAGE-----\n");
    files << mail;
    return files;
}

void classifyFiles(const QStringList &files, QTextStream &out)
{
    for (const QString &file : files) {
        // The result is printed as a hexadecimal number, so 26 would show as 0x1a, followed by its
        // readable form.
        const unsigned int classification = Tamber::classify(file);
        out << QFileInfo(file).fileName() << ": 0x" << QString::number(classification, 16) << " "
            << Tamber::printableClassification(classification) << "\n";
    }
    // Relies on notes.txt being the front entry. The signature path is put together even when
    // signing failed and the file was not made.
    const QString signedData = Tamber::findSignedData(files.front() + QStringLiteral(".sig"));
    out << "signatures of notes.txt: " << Tamber::findSignatures(files.front()).size() << "\n";
    out << "signed data of notes.txt.sig: " << (signedData.isEmpty() ? QStringLiteral("(none)") : QFileInfo(signedData).fileName())
        << "\n";
    out << "output file of keys.asc: " << Tamber::outputFileName(QStringLiteral("keys.asc")) << "\n";
}

bool runChecksum(const std::shared_ptr<Tamber::ChecksumDefinition> &definition, bool create, const QDir &folder,
                 const QStringList &files, QByteArray *output)
{
    QProcess process;
    process.setWorkingDirectory(folder.path());
    const bool started = create ? definition->startCreateCommand(&process, files) : definition->startVerifyCommand(&process, files);
    if (!started || !process.waitForFinished(timeoutMs)) {
        return false;
    }
    *output = process.readAllStandardOutput();
    // The output is stored before this check, so a verification that fails still hands its report
    // to the caller.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void checksums(const QDir &folder, const QStringList &files, QTextStream &out)
{
    // Has to be written before the definitions are read below. It describes a single definition
    // that uses sha256sum both to create and to verify.
    writeFile(folder.filePath(QStringLiteral("libcorvanerc")),
              "[Checksum Definition #sha256sum]\n"
              "id=sha256sum\n"
              "Name=SHA-256\n"
              "output-file=sha256sum.txt\n"
              "file-patterns=sha256sum.txt\n"
              "create-command=sha256sum\n"
              "verify-command=sha256sum -c\n");
    QStringList errors;
    const auto definitions = Tamber::ChecksumDefinition::getChecksumDefinitions(errors);
    for (const QString &error : errors) {
        out << "error: " << error << "\n";
    }
    const auto definition = Tamber::ChecksumDefinition::getDefaultChecksumDefinition(definitions);
    if (!definition) {
        out << "no checksum definition\n";
        return;
    }
    out << "checksum definition: " << definition->label() << " (" << definition->createCommand() << ")\n";
    // Bare names fit the process's working directory, which is the folder. The checksum file then
    // lists "notes.txt" rather than a full path, and the verify command finds it from the same
    // place.
    QStringList names;
    for (const QString &file : files) {
        names << QFileInfo(file).fileName();
    }
    QByteArray sums;
    if (!runChecksum(definition, true, folder, names, &sums)) {
        out << "creating the checksum file failed\n";
        return;
    }
    const QString sumsFile = folder.filePath(definition->outputFileName());
    // The create command prints the sums on standard output, so the file that the verification
    // reads is written here.
    writeFile(sumsFile, sums);
    out << definition->outputFileName() << " is a checksum file: " << (Tamber::isChecksumFile(sumsFile) ? "yes" : "no") << "\n";
    QByteArray report;
    const bool verified = runChecksum(definition, false, folder, {definition->outputFileName()}, &report);
    out << "verification " << (verified ? "passed" : "failed") << ":\n" << QString::fromUtf8(report);
}
}

static DemoSectionRegistration registration(60, QStringLiteral("Classification and checksums"), [](QTextStream &out) {
    // The folder is deleted when this object goes out of scope, so everything that uses the files
    // has to happen inside this function.
    QTemporaryDir temporary;
    if (!temporary.isValid()) {
        out << "cannot make a temporary folder\n";
        return;
    }
    const QDir folder(temporary.path());
    const QStringList files = makeSampleFiles(folder, out);
    classifyFiles(files, out);

    // The checksum definitions come from the configuration; the demo points the configuration at
    // its temporary folder for this section, so that it never writes the user's own settings.
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // Kept apart from the value, because an unset variable and an empty one both read as an empty
    // byte array.
    const bool hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    checksums(folder, files, out);
    // An early return inside checksums() also leads back here, so the variable is restored on
    // those paths too.
    if (hadConfigHome) {
        qputenv("XDG_CONFIG_HOME", configHome);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
});
