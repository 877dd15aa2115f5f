// The built-in filters' names and descriptions in the user's language (German here: LANGUAGE=de
// with a catalogue of the library's domain that translates some of them), each name looked up with
// its own translation context.
#include "presentation/keyfiltermanager.h"

#include "testenvironment.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>

using namespace Tamber;

class KeyFilterNamesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void builtInTexts_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("own") << "my-certificates" << "Eigene" << "Eigene Zertifikate (außer deaktivierten)";
        QTest::newRow("all") << "all-certificates" << "Alle" << "Alle Zertifikate (außer deaktivierten)";
        // The catalogue has this name only without its context, which is another message.
        QTest::newRow("to certify") << "not-certified-certificates" << "To Certify"
                                    << "Certificates that are not fully certified and that you may want to certify "
                                       "yourself (except disabled ones)";
        QTest::newRow("not in the catalogue") << "trusted-certificates" << "Certified"
                                              << "Certificates for which the primary user ID is certified (except "
                                                 "disabled ones)";
    }
    void builtInTexts()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, description);
        const std::shared_ptr<KeyFilter> filter = KeyFilterManager::instance()->keyFilterByID(id);
        QVERIFY(filter);
        QCOMPARE(filter->name(), name);
        QCOMPARE(filter->description(), description);
        // The list model shows the same texts.
        const QModelIndex row = KeyFilterManager::instance()->toModelIndex(filter);
        QCOMPARE(row.data(Qt::DisplayRole).toString(), name);
        QCOMPARE(row.data(Qt::ToolTipRole).toString(), description);
    }
};

TAMBER_TEST_MAIN(KeyFilterNamesTest)
#include "tst_keyfilternames.moc"
