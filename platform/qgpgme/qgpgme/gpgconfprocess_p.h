// Running gpgconf: the program that GPGME has for its gpgconf engine (so that
// gpgme_set_engine_info() points the option tree at another gpgconf), started directly, without a
// shell, and waited for with a time limit.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace QGpgME::GpgConf
{
struct RunResult {
    bool succeeded = false; // started, finished in time, exit code 0
    QByteArray standardOutput;
    QString error; // what went wrong, with gpgconf's own message when it gave one
};

// The gpgconf of GPGME's engine information; empty when GPGME knows none.
QString programPath();
// Whether GPGME considers its gpgconf engine usable.
bool isAvailable();

RunResult run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray());
}
