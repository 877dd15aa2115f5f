/*
 * Sorts a file into a bit set of classes, trying fixed mail file names, the p7m setting and the
 * MIME database before the extension and the first bytes; the first mail test that succeeds ends
 * the search. What GPGME finds in the bytes replaces the value of the extension, which remains the
 * fallback for a file that cannot be opened or identified. The same extension table also serves
 * the way back, from a data file to its signatures and from a class to an output extension. The
 * tables are built on first use and do not change afterwards; the p7m setting is cached too, but
 * is renewed under a mutex.
 */
#include "presentation/classify.h"

#include "environment/checksumdefinition.h"
#include "environment/gpgmeinit_p.h"
#include "environment/librarylog.h"
#include "presentation/classifyconfig.h"

#include <qgpgme/qbytearraydataprovider.h>

#include <gpgme++/data.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMimeDatabase>
#include <QMimeType>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace Tamber
{
namespace
{
using namespace Class;

// The upper limit of what is read from a file; a shorter file is passed on whole.
constexpr qint64 contentSampleSize = 4096;
constexpr unsigned int mailFile = MimeFile | Ascii;

// In ascending order of the extension: the order in which findSignatures() and
// outputFileExtension() try them.
const QMap<QString, unsigned int> &extensionTable()
{
    // Keys must be lower case, because the lookups lower the suffix first. A new entry also
    // affects the searches that walk the table, where the first match in key order wins.
    static const QMap<QString, unsigned int> table{
        {QStringLiteral("arl"), CMS | Binary | CertificateRevocationList},
        {QStringLiteral("asc"),
         OpenPGP | Ascii | DetachedSignature | OpaqueSignature | CipherText | Certificate | ExportedPSM | GenericContainer},
        {QStringLiteral("cer"), CMS | Binary | Certificate},
        {QStringLiteral("crl"), CMS | Binary | CertificateRevocationList},
        {QStringLiteral("crt"), CMS | Binary | Certificate},
        {QStringLiteral("der"), CMS | Binary | Certificate | CertificateRevocationList},
        {QStringLiteral("eml"), mailFile},
        {QStringLiteral("gpg"), OpenPGP | Binary | OpaqueSignature | CipherText | Certificate | ExportedPSM | GenericContainer},
        {QStringLiteral("mbox"), mailFile},
        {QStringLiteral("mim"), mailFile},
        {QStringLiteral("mime"), mailFile},
        {QStringLiteral("p10"), CMS | Ascii | CertificateRequest},
        {QStringLiteral("p12"), CMS | Binary | ExportedPSM},
        {QStringLiteral("p7c"), CMS | Binary | Certificate},
        {QStringLiteral("p7m"), CMS | Binary | Ascii | CipherText},
        {QStringLiteral("p7s"), CMS | Binary | Ascii | DetachedSignature | OpaqueSignature | ClearsignedMessage},
        {QStringLiteral("pem"),
         CMS | Ascii | DetachedSignature | OpaqueSignature | ClearsignedMessage | CipherText | Certificate | ExportedPSM
             | CertificateRequest | CertificateRevocationList | GenericContainer},
        {QStringLiteral("pfx"), CMS | Binary | Certificate},
        {QStringLiteral("pgp"), OpenPGP | Binary | OpaqueSignature | CipherText | Certificate | ExportedPSM | GenericContainer},
        {QStringLiteral("sig"), OpenPGP | Binary | Ascii | DetachedSignature},
    };
    return table;
}

// By the data type that GPGME's identification reports.
const QHash<int, unsigned int> &contentTable()
{
    // These values mostly carry no Binary or Ascii bit, so a file classified by its content
    // usually loses the format bit that its extension would have given.
    static const QHash<int, unsigned int> table{
        {GpgME::Data::PGPSigned, OpenPGP | OpaqueSignature},
        {GpgME::Data::PGPOther, OpenPGP | CipherText},
        {GpgME::Data::PGPKey, OpenPGP | Certificate},
        {GpgME::Data::CMSSigned, CMS | DetachedSignature | OpaqueSignature | ClearsignedMessage},
        {GpgME::Data::CMSEncrypted, CMS | CipherText},
        {GpgME::Data::CMSOther, CMS | CipherText},
        {GpgME::Data::X509Cert, CMS | Certificate},
        {GpgME::Data::PKCS12, CMS | Binary | ExportedPSM},
        {GpgME::Data::PGPEncrypted, OpenPGP | CipherText},
        {GpgME::Data::PGPSignature, OpenPGP | DetachedSignature},
    };
    return table;
}

// The names that mail programs give to encrypted or signed mail bodies and their attachments.
const QSet<QString> &mailFileNames()
{
    // The lookup is case-sensitive and takes place after the copy counter is removed, so entries
    // are written without one.
    static const QSet<QString> names{
        QStringLiteral("msg.asc"),
        QStringLiteral("smime.p7m"),
        QStringLiteral("openpgp-encrypted-message.asc"),
        QStringLiteral("Tirrel_MIME_structure.txt"),
        QStringLiteral("Tirrel_MIME_structure.mime"),
        QStringLiteral("OpenPGP encrypted message.asc"),
    };
    return names;
}

struct PrintableClass {
    unsigned int bits;
    const char *name;
};

// The order here is the order of the names in the printed text.
constexpr PrintableClass printableClasses[] = {
    {CMS, "CMS"},
    {OpenPGP, "OpenPGP"},
    {Binary, "Binary"},
    {Ascii, "Ascii"},
    {DetachedSignature, "DetachedSignature"},
    {OpaqueSignature, "OpaqueSignature"},
    {ClearsignedMessage, "ClearsignedMessage"},
    {CipherText, "CipherText"},
    {Certificate, "Certificate"},
    {ExportedPSM, "ExportedPSM"},
    {CertificateRequest, "CertificateRequest"},
    {MimeFile, "MimeFile"},
};

// The counter that a download adds to a copy: "msg(2).asc" is "msg.asc".
QString withoutCopyCounter(const QString &fileName)
{
    // Every group of digits in parentheses goes, wherever it stands, so "a(1)b(22).asc" becomes
    // "ab.asc".
    static const QRegularExpression copyCounter(QStringLiteral("\\([0-9]+\\)"));
    return QString(fileName).remove(copyCounter);
}

// "letter.p7m", with no other extension in front of ".p7m".
bool hasOnlyP7mExtension(const QFileInfo &info, const QString &cleanedName)
{
    // The suffix runs from the last dot and the complete suffix from the first, so they are equal
    // only with a single dot: "letter.pdf.p7m" gives "p7m" and "pdf.p7m" and fails.
    return cleanedName.endsWith(QLatin1String(".p7m"), Qt::CaseInsensitive) && info.completeSuffix() == info.suffix();
}

// The bytes of every settings file the configuration would read, to tell whether they changed.
QByteArray settingsFilesContent()
{
    QByteArray content;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QString path = folder + QLatin1String("/tamber-classifyrc");
        QByteArray fileContent;
        QFile file(path);
        // A missing or unreadable file counts as empty, so a file that appears later with any
        // content changes the result.
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
            fileContent = file.readAll();
        }
        // The path and the size in front of each content keep the borders between files clear:
        // text that moves from one file to another still gives different bytes.
        content += QFile::encodeName(path) + '\0' + QByteArray::number(fileContent.size()) + ':' + fileContent;
    }
    return content;
}

// The settings are parsed again whenever their files changed, and only then: classifying a folder
// of mails must not parse them once per file. Only the names that the setting decides ask for it.
bool p7mWithoutExtensionAreEmail()
{
    // The mutex guards the three variables below, which belong together: the value is valid only
    // for the content seen with it.
    static QMutex mutex;
    static QByteArray seenContent;
    static bool known = false;
    static bool value = true;
    // Read before the lock is taken, so that other threads do not wait for this file access.
    const QByteArray content = settingsFilesContent();
    const QMutexLocker locker(&mutex);
    // The flag is needed for the first call: with no settings folders the content would be empty
    // and equal to the initial one.
    if (!known || content != seenContent) {
        value = ClassifyConfig().p7mWithoutExtensionAreEmail();
        seenContent = content;
        known = true;
    }
    return value;
}

bool isMailByMimeType(const QString &fileName)
{
    // QMimeDatabase looks at the name and, where that is not enough, at the content. inherits()
    // also accepts subtypes of the two mail types.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName);
    return type.isValid()
        && (type.inherits(QStringLiteral("message/rfc822")) || type.inherits(QStringLiteral("application/mbox")));
}

unsigned int classifyByContent(const QString &fileName, unsigned int extensionValue)
{
    // Opening a pipe or a device would wait for a writer, or read without end.
    if (!QFileInfo(fileName).isFile()) {
        qCDebug(TAMBER_LOG) << "classify" << "Not a regular file:" << fileName << "classified by its name.";
        return extensionValue;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(TAMBER_LOG) << "classify" << "Failed to open file:" << fileName << "for classification.";
        return extensionValue;
    }
    // For a ".asc" file that holds a signed OpenPGP message this gives OpenPGP | OpaqueSignature,
    // 0x0002 + 0x0020 = 34, in place of the many classes its extension allows.
    const unsigned int contentValue = classifyContent(file.read(contentSampleSize));
    if (contentValue == 0) {
        qCDebug(TAMBER_LOG) << "classify" << "No classification based on content.";
        return extensionValue;
    }
    qCDebug(TAMBER_LOG) << "classify" << "Classified based on content as:" << contentValue;
    return contentValue;
}

// The path without the last extension of its file name and that dot; empty when the name has no
// dot or nothing of it would remain (".sig" would leave the folder's path).
QString withoutLastExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // No dot gives -1 and a leading dot gives 0; both mean that there is no name to return.
    if (dot <= 0) {
        return QString();
    }
    // Only the end is cut, so the folder part stays as it was given: for "/tmp/a.txt.sig" the name
    // has 9 characters and its last dot is at 5, so 4 are chopped and "/tmp/a.txt" remains.
    return path.chopped(name.size() - dot);
}

std::vector<QRegularExpression> checksumFilePatterns()
{
    std::vector<QRegularExpression> expressions;
    for (const auto &definition : ChecksumDefinition::getChecksumDefinitions()) {
        for (const QString &pattern : definition->patterns()) {
            // anchoredPattern() keeps alternatives whole: "a|b" must match "a" or "b", not "a.x".
            QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
            // One bad pattern is logged and skipped, so the other patterns of the same definition
            // still count.
            if (!expression.isValid()) {
                qCWarning(TAMBER_LOG) << "isChecksumFile" << "ignoring the invalid pattern" << pattern << "of checksum definition"
                                      << definition->id() << ":" << expression.errorString();
                continue;
            }
            expressions.push_back(expression);
        }
    }
    return expressions;
}
}

unsigned int classify(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists()) {
        return NoClass;
    }
    const QString cleanedName = withoutCopyCounter(info.fileName());
    // The name tests must come before the look at the content, which would report the encryption
    // or signature inside such a file and never MimeFile.
    if (mailFileNames().contains(cleanedName)) {
        return mailFile;
    }
    // The order of the operands matters: the settings files are read only for a name that fits.
    // "smime.p7m" never gets here, since the list above has already taken it, whatever the setting
    // says.
    if (hasOnlyP7mExtension(info, cleanedName) && p7mWithoutExtensionAreEmail()) {
        return mailFile;
    }
    if (isMailByMimeType(fileName)) {
        return mailFile;
    }
    // An unknown or missing extension gives NoClass, and the content alone then decides.
    const unsigned int extensionValue = extensionTable().value(info.suffix().toLower(), NoClass);
    return classifyByContent(fileName, extensionValue);
}

unsigned int classify(const QStringList &fileNames)
{
    if (fileNames.isEmpty()) {
        return NoClass;
    }
    // All bits set is the neutral start for "and": the first file's classes come through
    // unchanged.
    unsigned int shared = ~0u;
    for (const QString &fileName : fileNames) {
        shared &= classify(fileName);
        // Nothing can come back once no bit is left, so the remaining files need not be opened. A
        // signed OpenPGP message (0x0022) and an OpenPGP key (0x0302) still share 0x0002; a mail
        // (0x2008) as a third file ends the loop.
        if (shared == NoClass) {
            break;
        }
    }
    return shared;
}

unsigned int classifyContent(const QByteArray &data)
{
    // GPGME must be initialised before its first use, and callers may come here directly.
    ensureGpgMEInitialized();
    QGpgME::QByteArrayDataProvider provider(data);
    // The data object reads through the provider and does not own it, so the provider has to be
    // declared first and thereby outlive it.
    const GpgME::Data gpgData(&provider);
    return contentTable().value(gpgData.type(), NoClass);
}

QString printableClassification(unsigned int classification)
{
    QStringList names;
    for (const PrintableClass &printable : printableClasses) {
        // One common bit is enough for a name, and several names may apply: 0x2008 gives "Ascii,
        // MimeFile".
        if (classification & printable.bits) {
            names.push_back(QLatin1String(printable.name));
        }
    }
    return names.join(QLatin1String(", "));
}

QString findSignedData(const QString &signatureFileName)
{
    // The signature file itself must exist, as classify() gives 0 otherwise and the test fails.
    if (!(classify(signatureFileName) & DetachedSignature)) {
        return QString();
    }
    const QString candidate = withoutLastExtension(signatureFileName);
    if (candidate.isEmpty() || !QFileInfo::exists(candidate)) {
        return QString();
    }
    return candidate;
}

QStringList findSignatures(const QString &signedDataFileName)
{
    QStringList signatures;
    const QMap<QString, unsigned int> &table = extensionTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (!(it.value() & DetachedSignature)) {
            continue;
        }
        // The extension is added to the whole name: "a.txt" is looked up as "a.txt.asc", then
        // "a.txt.p7s" and so on. Only existence is checked, not what the found file holds.
        const QString candidate = signedDataFileName + QLatin1Char('.') + it.key();
        if (QFileInfo::exists(candidate)) {
            signatures.push_back(candidate);
        }
    }
    return signatures;
}

QString outputFileName(const QString &inputFileName)
{
    const QFileInfo info(inputFileName);
    const QString suffix = info.suffix().toLower();
    // A name that is only the extension (".gpg") would leave the folder's path.
    const bool somethingRemains = info.fileName().size() > suffix.size() + 1;
    if (extensionTable().contains(suffix) && somethingRemains) {
        // The 1 is for the dot: "mail.gpg" loses 3 + 1 characters and becomes "mail". Only the
        // last extension goes, so "a.tar.gpg" becomes "a.tar".
        return inputFileName.chopped(suffix.size() + 1);
    }
    return inputFileName + QLatin1String(".out");
}

QString outputFileExtension(unsigned int classification, bool usePGPFileExt)
{
    // This comes before the table, where "gpg" sorts ahead of "pgp" and would win for the same
    // classes.
    if (usePGPFileExt && (classification & OpenPGP) && (classification & Binary)) {
        return QStringLiteral("pgp");
    }
    const QMap<QString, unsigned int> &table = extensionTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // Every requested bit must be in the entry, not just some: CMS | DetachedSignature passes
        // over "p7m", which lacks the second, and gives "p7s".
        if ((it.value() & classification) == classification) {
            return it.key();
        }
    }
    return QString();
}

bool isFingerprint(const QString &fingerPrint)
{
    static const QRegularExpression hexDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]+")));
    // The length is checked first, which spares the expression for most strings. Spaces between
    // groups of digits are not accepted.
    return (fingerPrint.size() == 40 || fingerPrint.size() == 64) && hexDigits.match(fingerPrint).hasMatch();
}

bool isChecksumFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists()) {
        return false;
    }
    // Read once per process: later changes of the definitions are seen after a restart.
    static const std::vector<QRegularExpression> patterns = checksumFilePatterns();
    // The patterns see the file name without its folder.
    const QString name = info.fileName();
    return std::any_of(patterns.cbegin(), patterns.cend(), [&name](const QRegularExpression &pattern) {
        return pattern.match(name).hasMatch();
    });
}
}
