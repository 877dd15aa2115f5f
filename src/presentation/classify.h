// What a file holds, told from its name, the small settings file "tamber-classifyrc", the MIME
// database and a look at its first bytes, before a host decides whether to decrypt, verify,
// import or open it as mail; and the file names that go with it (signed data, signatures, output).
#pragma once

#include <QString>
#include <QStringList>

class QByteArray;

namespace Tamber
{
// The classes of a classification, an unsigned int bit set; 0 means nothing was recognised.
namespace Class
{
enum : unsigned int {
    NoClass = 0,

    CMS = 0x0001,
    OpenPGP = 0x0002,

    Binary = 0x0004,
    Ascii = 0x0008,

    DetachedSignature = 0x0010,
    OpaqueSignature = 0x0020,
    ClearsignedMessage = 0x0040,
    CipherText = 0x0080,

    ImportableData = 0x0100,
    Certificate = ImportableData | 0x0200,
    ExportedPSM = ImportableData | 0x0400,

    CertificateRequest = 0x0800,
    CertificateRevocationList = 0x1000,
    MimeFile = 0x2000,

    // Only in the values of extensions whose files can hold many of the other kinds.
    GenericContainer = 0x8000,
};
}

// 0 when no file exists at fileName.
unsigned int classify(const QString &fileName);
// The classes that all the files share; 0 for an empty list.
unsigned int classify(const QStringList &fileNames);
// Of the first bytes of a file, as GPGME identifies them; 0 when it finds nothing it knows.
unsigned int classifyContent(const QByteArray &data);

// The names of the classes, joined by ", ". Certificate and ExportedPSM are named for either of
// their bits; CertificateRevocationList and GenericContainer are never named.
QString printableClassification(unsigned int classification);

// The data that a detached signature file signs: its path without the last extension, when such a
// file exists; otherwise (also for a name without a dot, or one that is only an extension) empty.
QString findSignedData(const QString &signatureFileName);
// The existing detached signature files of a data file ("<name>.asc", ".p7s", ".pem", ".sig").
QStringList findSignatures(const QString &signedDataFileName);
// The name for the result of decrypting or verifying a file: the input without a known extension,
// otherwise (also when the name is only the extension, ".gpg") the input with ".out" added.
QString outputFileName(const QString &inputFileName);
// The extension, without a dot, for a file of the given classification; "pgp" for binary OpenPGP
// when usePGPFileExt; empty when no extension covers it.
QString outputFileExtension(unsigned int classification, bool usePGPFileExt);

// 40 or 64 hexadecimal digits.
bool isFingerprint(const QString &fingerPrint);
// Whether an existing file's whole name matches a pattern of a checksum definition. The patterns
// are read once per process; an invalid one never matches.
bool isChecksumFile(const QString &fileName);
}
