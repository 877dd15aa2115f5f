// Small services around GnuPG's files and programs: detached-signature checks with gpgv, gpg-agent's
// secret key files, GnuPG's console output and bare error codes.
#pragma once

#include <gpg-error.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace Tamber
{
// True when gpgv confirms the detached signature of file. An empty signatureFile means file + ".sig";
// an empty keyring means gpgv's own; gpgv is looked for in searchFolders, or on the system's search
// path when the list is empty. Blocks until gpgv ends; every failure is false.
bool gpgvVerify(const QString &file, const QString &signatureFile, const QString &keyring, const QList<QString> &searchFolders);

// The lines (each with its line end) of gpg-agent's secret key file of a keygrip. Empty when the
// keygrip is not 40 hex digits, when there is no home folder, or when the file is missing, unreadable
// or empty.
std::vector<QByteArray> readSecretKeyFile(const QString &keyGrip);

// GnuPG writes its console output in the local 8-bit encoding.
QString stringFromGpgOutput(const QByteArray &ba);

// A libgpg-error value of the code's low 16 bits without an error source; 0 for code 0.
gpg_error_t makeGnuPGError(int code);
}
