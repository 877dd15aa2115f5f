// The labels of distinguished-name attributes in the user's language (German here, LANGUAGE=de with
// a catalogue of the library's domain that translates three of them).
#include "environment/dnattributes.h"
#include "testenvironment.h"

#include <QApplication>

using namespace Tamber;

class DnLabelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("cn with blanks") << " cn " << "Allgemeiner Name";
        QTest::newRow("SP") << "SP" << "Bundesland oder Provinz";
        QTest::newRow("ou") << "ou" << "Organisationseinheit";
        QTest::newRow("not in the catalogue") << "L" << "Location";
        QTest::newRow("ST has no label") << "ST" << "";
        QTest::newRow("placeholder") << "_X_" << "";
    }
    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(DNAttributes::nameToLabel(name), label);
    }
};

TAMBER_TEST_MAIN(DnLabelsTest)
#include "tst_dnlabels.moc"
