// Starts an OpenPGP listing and returns from main() at once, so that the process ends while the
// listing's worker thread still runs.
//
// Usage: qgpgmejobs_exithelper <gpg program> <parentless|child-of-application|no-application>
#include <qgpgme/listallkeysjob.h>
#include <qgpgme/protocol.h>

#include <gpgme++/context.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>

static QGpgME::ListAllKeysJob *startListing(const char *gpgProgram)
{
    QGpgME::Protocol *backend = QGpgME::openpgp();
    QGpgME::ListAllKeysJob *job = backend ? backend->listAllKeysJob(false, true) : nullptr;
    if (!job) {
        std::fprintf(stderr, "no OpenPGP backend\n");
        return nullptr;
    }
    QGpgME::Job::context(job)->setEngineFileName(gpgProgram);
    if (job->start().code() != 0) {
        std::fprintf(stderr, "the listing did not start\n");
        return nullptr;
    }
    return job;
}

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <gpg program> <mode>\n", argv[0]);
        return 2;
    }
    const char *mode = argv[2];
    if (std::strcmp(mode, "no-application") == 0) {
        return startListing(argv[1]) ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    QGpgME::ListAllKeysJob *job = startListing(argv[1]);
    if (!job) {
        return 1;
    }
    if (std::strcmp(mode, "child-of-application") == 0) {
        job->setParent(&app);
    }
    return 0;
}
