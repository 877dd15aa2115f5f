// Sets up a test environment, starts gpg-agent in its home and in a second home beside it, prints
// "<temporary root> <agent pid> <second agent pid>" and then ends as told, so that tst_fixturehome
// can check that the agents and the folder are gone afterwards whichever way a test program ends.
// Usage: fixturehome_endings <empty|fixtures> <return|crash|fatal|hang>
#include "testenvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace
{
QByteArray agentPid()
{
    Tamber::Tests::runGnuPG(QStringLiteral("gpgconf"), {QStringLiteral("--launch"), QStringLiteral("gpg-agent")});
    QByteArray output;
    Tamber::Tests::runGnuPG(QStringLiteral("gpg-connect-agent"), {QStringLiteral("GETINFO pid"), QStringLiteral("/bye")},
                            QByteArray(), &output);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^D (\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(QString::fromUtf8(output));
    return match.hasMatch() ? match.captured(1).toUtf8() : QByteArray("none");
}

QByteArray agentPidOfSecondHome()
{
    const QByteArray home = qgetenv("GNUPGHOME");
    const QString second = Tamber::Tests::temporaryRoot() + QStringLiteral("/second");
    QDir().mkpath(second);
    QFile::setPermissions(second, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("GNUPGHOME", QFile::encodeName(second));
    const QByteArray pid = agentPid();
    qputenv("GNUPGHOME", home);
    return pid;
}
}

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fixturehome_endings <empty|fixtures> <return|crash|fatal|hang>\n");
        return 2;
    }
    const bool withFixtures = std::strcmp(argv[1], "fixtures") == 0;
    const QByteArray ending = argv[2];
    Tamber::Tests::setUpEnvironment(withFixtures ? Tamber::Tests::GnuPGHome::WithFixtures
                                                 : Tamber::Tests::GnuPGHome::Empty);
    std::printf("%s %s %s\n", Tamber::Tests::temporaryRoot().toLocal8Bit().constData(), agentPid().constData(),
                agentPidOfSecondHome().constData());
    std::fflush(stdout);
    if (ending == "crash") {
        std::abort();
    }
    if (ending == "fatal") {
        qFatal("ending with qFatal as asked");
    }
    if (ending == "hang") {
        for (;;) {
            pause();
        }
    }
    Tamber::Tests::tearDownEnvironment();
    return 0;
}
