// Localized entries chosen by the user's languages from the environment (LANGUAGE=de_AT:fr), the
// same list that the translations follow.
#include "testenvironment.h"

#include <zf/zfsharedconfig.h>

#include <QApplication>
#include <QDir>
#include <QFile>

class ZfConfigLanguageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void variantOfTheEnvironmentLanguage_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("language of the territory") << QByteArray("[G]\nName=Hello\nName[de]=Hallo\nName[fr]=Bonjour\n") << "Hallo";
        QTest::newRow("territory first") << QByteArray("[G]\nName=Hello\nName[de]=Hallo\nName[de_AT]=Servus\n") << "Servus";
        QTest::newRow("second language") << QByteArray("[G]\nName=Hello\nName[fr]=Bonjour\nName[it]=Ciao\n") << "Bonjour";
        QTest::newRow("bare key") << QByteArray("[G]\nName=Hello\nName[it]=Ciao\n") << "Hello";
    }
    void variantOfTheEnvironmentLanguage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        static int counter = 0;
        const QString name = QStringLiteral("language%1rc").arg(++counter);
        const QString path = Tamber::Tests::temporaryRoot() + QStringLiteral("/config/") + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        file.close();
        const ZfConfigGroup group(ZfSharedConfig::openConfig(name), "G");
        QCOMPARE(group.readEntry("Name", QString()), expected);
        QCOMPARE(group.readEntryUntranslated("Name", QString()), QStringLiteral("Hello"));
    }
};

TAMBER_TEST_MAIN(ZfConfigLanguageTest)
#include "tst_zfconfiglanguage.moc"
