// Classifies 1,000 files made from the classification fixtures (every kind of content, with mail
// names among them) and compares the time with the least any classification must do: read the
// first 4096 bytes of each file and let GPGME identify them.
//
//     bench_classify [number of files]
//
// The program runs in a temporary folder with its own HOME and XDG folders, so no user setting
// is read; a settings file is written there so that the figures include looking at it.
#include <presentation/classify.h>

#include <qgpgme/qbytearraydataprovider.h>

#include <gpgme++/data.h>
#include <gpgme++/global.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int defaultFileCount = 1000;
constexpr int rounds = 5;

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Copies of the fixtures under their own names, and a few names that the name rules decide.
QStringList makeFiles(const QString &folder, int count)
{
    const QDir fixtures(QStringLiteral(CLASSIFY_FIXTURES_DIR));
    QStringList sources = fixtures.entryList(QDir::Files);
    sources.removeAll(QStringLiteral("make-fixtures"));
    const QStringList extraNames{QStringLiteral("msg.asc"), QStringLiteral("letter.p7m"), QStringLiteral("notes")};
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const int kind = i % int(sources.size() + extraNames.size());
        const QString source = sources.at(kind % sources.size());
        const QString name = kind < sources.size() ? source : extraNames.at(kind - sources.size());
        QFile input(fixtures.filePath(source));
        if (!input.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QString path = folder + QStringLiteral("/%1-%2").arg(i, 4, 10, QLatin1Char('0')).arg(name);
        if (!writeFile(path, input.readAll())) {
            return {};
        }
        files.push_back(path);
    }
    return files;
}

qint64 timeClassify(const QStringList &files, unsigned int *checksum)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &file : files) {
        *checksum += Tamber::classify(file);
    }
    return timer.nsecsElapsed();
}

qint64 timeIdentify(const QStringList &files, unsigned int *checksum)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &file : files) {
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly)) {
            continue;
        }
        QGpgME::QByteArrayDataProvider provider(input.read(4096));
        const GpgME::Data data(&provider);
        *checksum += static_cast<unsigned int>(data.type());
    }
    return timer.nsecsElapsed();
}

qint64 best(const std::vector<qint64> &times)
{
    return *std::min_element(times.cbegin(), times.cend());
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    if (!root.isValid()) {
        return 1;
    }
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME"}) {
        const QString folder = root.path() + QLatin1Char('/') + QString::fromLatin1(variable);
        QDir().mkpath(folder);
        qputenv(variable, QFile::encodeName(folder));
    }
    GpgME::initializeLibrary();
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultFileCount;

    const QString configHome = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    writeFile(configHome + QStringLiteral("/tamber-classifyrc"), "[General]\np7mWithoutExtensionAreEmail=true\n");
    const QString folder = root.path() + QStringLiteral("/files");
    QDir().mkpath(folder);
    const QStringList files = makeFiles(folder, count);
    if (files.size() != count) {
        QTextStream(stderr) << "cannot make the files from " << CLASSIFY_FIXTURES_DIR << "\n";
        return 1;
    }

    unsigned int checksum = 0;
    std::vector<qint64> classifyTimes;
    std::vector<qint64> identifyTimes;
    for (int round = 0; round < rounds; ++round) {
        identifyTimes.push_back(timeIdentify(files, &checksum));
        classifyTimes.push_back(timeClassify(files, &checksum));
    }
    const double identifyMs = best(identifyTimes) / 1e6;
    const double classifyMs = best(classifyTimes) / 1e6;

    QTextStream out(stdout);
    out << "files: " << count << " (best of " << rounds << " rounds)\n";
    out << "read 4096 bytes + gpgme identify: " << QString::number(identifyMs, 'f', 2) << " ms ("
        << QString::number(identifyMs * 1000 / count, 'f', 1) << " us per file)\n";
    out << "classify:                         " << QString::number(classifyMs, 'f', 2) << " ms ("
        << QString::number(classifyMs * 1000 / count, 'f', 1) << " us per file)\n";
    out << "ratio classify / identify:        " << QString::number(classifyMs / identifyMs, 'f', 2) << "\n";
    out << "(sum of results " << checksum << ")\n";
    return 0;
}
