// Feeds arbitrary bytes as a key-group file to the reader and checks what must hold for any file:
// no crash or undefined behaviour, every group read has an id and no empty fingerprint, and every
// group whose id the format can store writes into a new file and reads back unchanged.
#include "keycache/keygroupfileformat_p.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

using Tamber::_detail::KeyGroupRecord;

namespace
{
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The reader's log lines (a warning for every group without id) would drown the fuzzer's output.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// In memory where the system offers it: QSettings writes through QSaveFile, which syncs to disk.
QString temporaryFolderTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QDir(shm).exists() ? shm : QDir::tempPath();
    return base + QStringLiteral("/fuzz_keygroupfile-XXXXXX");
}

QString newFilePath()
{
    static QTemporaryDir dir(temporaryFolderTemplate());
    static quint64 counter = 0;
    // A new name every time: QSettings keeps files it has read in a cache that a rewritten file
    // of the same size and time would not leave.
    return dir.path() + QStringLiteral("/%1.ini").arg(++counter);
}

std::vector<KeyGroupRecord> readRecords(const QString &path)
{
    QSettings settings(path, QSettings::IniFormat);
    return Tamber::_detail::readKeyGroupRecords(settings);
}

void checkRoundTrip(const std::vector<KeyGroupRecord> &records)
{
    const QString path = newFilePath();
    std::map<QString, const KeyGroupRecord *> written;
    {
        QSettings settings(path, QSettings::IniFormat);
        for (const KeyGroupRecord &record : records) {
            const bool storable = Tamber::_detail::isStorableKeyGroupId(record.id);
            check(Tamber::_detail::writeKeyGroupRecord(settings, record) == storable);
            if (storable) {
                written[record.id] = &record;
            }
        }
        settings.sync();
        check(settings.status() == QSettings::NoError);
    }
    const std::vector<KeyGroupRecord> reread = readRecords(path);
    check(reread.size() == written.size());
    for (const KeyGroupRecord &record : reread) {
        const auto it = written.find(record.id);
        check(it != written.end());
        check(record.name == it->second->name);
        check(record.fingerprints == it->second->fingerprints);
    }
    QFile::remove(path);
}
}

// QSettings keeps the files it parsed in a process-wide cache and evicts them inputs later, with a
// number of frees that depends on their content. libFuzzer's per-input leak check would suspect
// every input and scan the whole heap each time, a hundred times slower. LeakSanitizer still checks
// everything at exit, where a leak of every input adds up.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static std::vector<char *> arguments(*argv, *argv + *argc);
    static char noPerInputLeakCheck[] = "-detect_leaks=0";
    arguments.push_back(noPerInputLeakCheck);
    arguments.push_back(nullptr);
    *argc = int(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool handlerInstalled = [] {
        qInstallMessageHandler(dropMessage);
        return true;
    }();
    (void)handlerInstalled;

    const QString path = newFilePath();
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly));
        check(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    const std::vector<KeyGroupRecord> records = readRecords(path);
    QFile::remove(path);

    for (const KeyGroupRecord &record : records) {
        check(!record.id.isEmpty());
        check(!record.fingerprints.contains(QString()));
    }
    checkRoundTrip(records);
    return 0;
}
