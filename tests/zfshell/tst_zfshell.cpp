/*
 * Table-driven test of how ZfShell::splitArgs turns a command string into words. Each row from
 * split_data gives an input, option flags, the expected words and the expected error, and Qt Test
 * runs split once per row. Rows that expect an error also expect an empty word list, so words
 * completed before the fault must not be returned.
 */
#include "testenvironment.h"

#include <zf/zfshell.h>

#include <QApplication>
#include <QDir>

class ZfShellTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data()
    {
        // Names and types here must match the QFETCH calls in split, and each row streams its
        // values in this column order.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("options");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("error");
        const int meta = ZfShell::AbortOnMeta | ZfShell::TildeExpand;
        const QString home = QDir::homePath();
        QTest::newRow("plain") << "sha256sum -c --" << meta << QStringList{"sha256sum", "-c", "--"} << int(ZfShell::NoError);
        QTest::newRow("blanks") << "  a \t b\n c  " << meta << QStringList{"a", "b", "c"} << int(ZfShell::NoError);
        QTest::newRow("single quotes") << "'a b' 'x\"$y'" << meta << QStringList{"a b", "x\"$y"} << int(ZfShell::NoError);
        QTest::newRow("double quotes") << "\"a \\\"b\\\" \\\\ c\"" << meta << QStringList{"a \"b\" \\ c"} << int(ZfShell::NoError);
        // After C++ unescaping the input holds a backslash and an n. Both stay in the word,
        // whereas the row above drops the backslash before a quote or another backslash.
        QTest::newRow("other escape in double quotes") << "\"a\\nb\"" << meta << QStringList{"a\\nb"} << int(ZfShell::NoError);
        QTest::newRow("backslash outside") << "a\\ b c\\$" << meta << QStringList{"a b", "c$"} << int(ZfShell::NoError);
        QTest::newRow("empty quoted word") << "a '' b" << meta << QStringList{"a", "", "b"} << int(ZfShell::NoError);
        QTest::newRow("joined parts") << "a'b'\"c\"" << meta << QStringList{"abc"} << int(ZfShell::NoError);
        QTest::newRow("empty input") << "" << meta << QStringList{} << int(ZfShell::NoError);
        QTest::newRow("tilde") << "~/x ~" << meta << QStringList{home + "/x", home} << int(ZfShell::NoError);
        // Depends on the machine: root's home directory has to be /root.
        QTest::newRow("tilde root") << "~root/x" << meta << QStringList{"/root/x"} << int(ZfShell::NoError);
        QTest::newRow("quoted tilde") << "'~/x' a~" << meta << QStringList{"~/x", "a~"} << int(ZfShell::NoError);
        QTest::newRow("tilde off") << "~/x" << 0 << QStringList{"~/x"} << int(ZfShell::NoError);
        // An unresolvable user is expected as FoundMeta, not kept as literal text.
        QTest::newRow("unknown user") << "~nosuchuser-zz/x" << meta << QStringList{} << int(ZfShell::FoundMeta);
        QTest::newRow("unterminated single") << "a 'b" << meta << QStringList{} << int(ZfShell::BadQuoting);
        QTest::newRow("unterminated double") << "a \"b" << meta << QStringList{} << int(ZfShell::BadQuoting);
        QTest::newRow("trailing backslash") << "a \\" << meta << QStringList{} << int(ZfShell::BadQuoting);
        QTest::newRow("pipe") << "a | b" << meta << QStringList{} << int(ZfShell::FoundMeta);
        QTest::newRow("semicolon") << "a;b" << meta << QStringList{} << int(ZfShell::FoundMeta);
        QTest::newRow("redirect") << "a > b" << meta << QStringList{} << int(ZfShell::FoundMeta);
        QTest::newRow("variable") << "$HOME" << meta << QStringList{} << int(ZfShell::FoundMeta);
        // Double quotes don't shield a dollar sign, though single quotes do, as in 'x"$y' above.
        QTest::newRow("substitution in double quotes") << "\"$(rm -rf x)\"" << meta << QStringList{} << int(ZfShell::FoundMeta);
        QTest::newRow("backtick") << "`id`" << meta << QStringList{} << int(ZfShell::FoundMeta);
        QTest::newRow("glob") << "*.txt" << meta << QStringList{} << int(ZfShell::FoundMeta);
        QTest::newRow("comment") << "a #b" << meta << QStringList{} << int(ZfShell::FoundMeta);
        // A hash counts as meta at the start of a word, as in the previous row, but is literal
        // inside one.
        QTest::newRow("hash inside word") << "a#b" << meta << QStringList{"a#b"} << int(ZfShell::NoError);
        QTest::newRow("meta allowed without the option") << "a|b $x" << 0 << QStringList{"a|b", "$x"} << int(ZfShell::NoError);
        QTest::newRow("quoted meta") << "'a|b' \"c;d\"" << meta << QStringList{"a|b", "c;d"} << int(ZfShell::NoError);
    }
    void split()
    {
        QFETCH(QString, command);
        QFETCH(int, options);
        QFETCH(QStringList, words);
        QFETCH(int, error);
        // Starts as an error so that rows expecting NoError pass only if splitArgs writes to err.
        ZfShell::Errors err = ZfShell::BadQuoting;
        QCOMPARE(ZfShell::splitArgs(command, ZfShell::Options(options), &err), words);
        // Reached only when the words matched, since a failing QCOMPARE returns from the function.
        QCOMPARE(int(err), error);
    }
};

TAMBER_TEST_MAIN(ZfShellTest)
#include "tst_zfshell.moc"
