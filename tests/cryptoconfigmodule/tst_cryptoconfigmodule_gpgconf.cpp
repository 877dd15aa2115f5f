// The configuration module over the real gpgconf of the test's GnuPG home: what it shows of the
// installed GnuPG, and that saved edits arrive in the option files, and nothing else does.
#include "logcapture.h"
#include "moduletesthelpers.h"
#include "testenvironment.h"

#include "backendconfig/directoryserviceswidget.h"
#include "backendconfig/keyserverconfig.h"
#include "environment/librarylog.h"
#include "widgets/filenamerequester.h"

#include <qgpgme/cryptoconfig.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Tamber;
using namespace ModuleTest;

namespace
{
bool writeHomeFile(const QString &name, const QByteArray &contents)
{
    QFile file(Tests::gnupgHome() + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

QByteArray readHomeFile(const QString &name)
{
    QFile file(Tests::gnupgHome() + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The option lines of a file, without gpgconf's comment lines.
QList<QByteArray> optionLines(const QString &name)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : readHomeFile(name).split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#')) {
            lines.push_back(line);
        }
    }
    return lines;
}

KeyserverConfig ldapServer(const QString &host, const QString &baseDn)
{
    KeyserverConfig server;
    server.setHost(host);
    server.setPort(389);
    server.setLdapBaseDn(baseDn);
    return server;
}

// Puts the servers into the LDAP server dialog of the button and accepts it.
void editServers(QPushButton *button, const std::vector<KeyserverConfig> &servers)
{
    withModalDialog([button]() { button->click(); },
                    [&servers](QDialog *dialog) {
                        dialog->findChild<DirectoryServicesWidget *>()->setKeyservers(servers);
                        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                    });
}
}

class CryptoConfigModuleGpgconfTest : public QObject
{
    Q_OBJECT

    QGpgME::CryptoConfig *config = nullptr;
    std::unique_ptr<CryptoConfigModule> module;

    void rebuild()
    {
        module.reset();
        config->clear();
        module = std::make_unique<CryptoConfigModule>(config);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The options without an editor (lists of texts, LDAP servers) are no news here.
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.tamber_ui.warning=false"));
        QVERIFY(writeHomeFile("gpg.conf", "keyserver hkps://keys.example.org\n"));
        QVERIFY(writeHomeFile("gpg-agent.conf", "default-cache-ttl 900\n"));
        config = QGpgME::cryptoConfig();
        QVERIFY(config);
    }

    void init()
    {
        rebuild();
    }

    void cleanupTestCase()
    {
        module.reset();
    }

    // Every program with options has a tab, in the module's order; pinentry has none.
    void tabs()
    {
        QVERIFY(!module->hasError());
        QStringList names;
        for (int i = 0; i < module->count(); ++i) {
            names.push_back(page(*module, i)->objectName());
        }
        QCOMPARE(names, (QStringList{"gpg", "gpgsm", "gpg-agent", "dirmngr", "scdaemon"}));
        QCOMPARE(module->tabText(0), "OpenPGP");
    }

    // gpg's keyserver has a page of its own; the group order puts Configuration before Monitor.
    void gpgPage()
    {
        const QStringList rows = rowTexts(page(*module, "gpg"));
        QVERIFY(!rows.isEmpty());
        QVERIFY(rows.indexOf("title:Options controlling the configuration") < rows.indexOf("title:Options controlling the diagnostic output"));
        QVERIFY(rows.contains("Use NAME as default secret key"));
        QVERIFY(rows.contains("Set the debugging level to"));
        QVERIFY(!entryGUI(*module, "gpg/ImportExport/keyserver"));
        QVERIFY(entryGUI(*module, "gpg/ImportExport/auto-key-locate"));
    }

    void editsAreWritten()
    {
        auto ttl = editorOf<QSpinBox>(page(*module, "gpg-agent"), "Expire cached PINs after N seconds");
        QVERIFY(ttl);
        QCOMPARE(ttl->value(), 900);
        ttl->setValue(1200);

        auto debugLevel = editorOf<QComboBox>(page(*module, "gpg-agent"), "Set the debugging level to");
        QCOMPARE(debugLevel->currentIndex(), 0);
        debugLevel->setCurrentIndex(2);

        auto crlChecks = editorOf<QCheckBox>(page(*module, "gpgsm"), "Never consult a CRL");
        QVERIFY(crlChecks);
        QVERIFY(!crlChecks->isChecked());
        crlChecks->setChecked(true);

        // A flag that may be given several times counts.
        auto verbose = editorOf<QSpinBox>(page(*module, "gpg"), "Verbose");
        QCOMPARE(verbose->maximum(), 2147483647);
        verbose->setValue(2);

        module->save();
        QList<QByteArray> agentLines = optionLines("gpg-agent.conf");
        std::sort(agentLines.begin(), agentLines.end());
        QCOMPARE(agentLines, (QList<QByteArray>{"debug-level advanced", "default-cache-ttl 1200"}));
        QVERIFY(optionLines("gpgsm.conf").contains("disable-crl-checks"));
        QCOMPARE(optionLines("gpg.conf").count("verbose"), 2);

        // A new module over a reread tree shows what was written.
        rebuild();
        QCOMPARE(editorOf<QSpinBox>(page(*module, "gpg-agent"), "Expire cached PINs after N seconds")->value(), 1200);
        QCOMPARE(editorOf<QComboBox>(page(*module, "gpg-agent"), "Set the debugging level to")->currentText(), "2 - Verbose");
        QVERIFY(editorOf<QCheckBox>(page(*module, "gpgsm"), "Never consult a CRL")->isChecked());
        QCOMPARE(editorOf<QSpinBox>(page(*module, "gpg"), "Verbose")->value(), 2);
    }

    // File names go through gpgconf's quoting and come back as they were.
    void pathIsWritten()
    {
        const QString logFile = Tests::temporaryRoot() + QStringLiteral("/logs/agent, \"one\".log");
        auto requester = editorOf<FileNameRequester>(page(*module, "gpg-agent"), "Write server mode logs to FILE");
        QVERIFY(requester);
        QCOMPARE(requester->fileName(), QString());
        requester->setFileName(logFile);
        module->save();
        QVERIFY(readHomeFile("gpg-agent.conf").contains("log-file "));
        rebuild();
        QCOMPARE(editorOf<FileNameRequester>(page(*module, "gpg-agent"), "Write server mode logs to FILE")->fileName(), logFile);
        editorOf<FileNameRequester>(page(*module, "gpg-agent"), "Write server mode logs to FILE")->setFileName(QString());
        module->save();
        QVERIFY(!readHomeFile("gpg-agent.conf").contains("log-file"));
    }

    // dirmngr's LDAP servers are written in its colon form; a server whose fields would break that
    // form (or the file's lines) is refused as a whole, and a password never reaches the log.
    void ldapServers()
    {
        const QString label = QStringLiteral("Use this keyserver to lookup keys");
        auto button = editorOf<QPushButton>(page(*module, "dirmngr"), label);
        QVERIFY(button);
        QCOMPARE(button->text(), "Edit...");

        KeyserverConfig withPassword = ldapServer(QStringLiteral("ldap.example.com"), QStringLiteral("o=Example"));
        withPassword.setAuthentication(KeyserverAuthentication::Password);
        withPassword.setUser(QStringLiteral("reader"));
        withPassword.setPassword(QStringLiteral("s3cret-pw"));
        editServers(button, {withPassword, ldapServer(QStringLiteral("ldap2.example.com"), QStringLiteral("dc=example,dc=com"))});
        module->save();
        const QList<QByteArray> written = optionLines("dirmngr.conf");
        QCOMPARE(written.size(), 2);
        QVERIFY(written.at(0).startsWith("ldapserver ldap.example.com:389:reader:s3cret-pw:o=Example"));
        QVERIFY(written.at(1).startsWith("ldapserver ldap2.example.com:389:::dc=example,dc=com"));

        rebuild();
        button = editorOf<QPushButton>(page(*module, "dirmngr"), label);
        const QList<QLabel *> labels = page(*module, "dirmngr")->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *l) {
            return l->text() == QLatin1String("2 servers configured");
        }));

        LogCapture log(TAMBER_UI_LOG());
        KeyserverConfig broken = ldapServer(QStringLiteral("ldap3.example.com"), QStringLiteral("o=X\nkeyserver hkp://evil.example"));
        broken.setPassword(QStringLiteral("s3cret-pw"));
        broken.setUser(QStringLiteral("reader"));
        editServers(button, {withPassword, broken});
        module->save();
        QCOMPARE(optionLines("dirmngr.conf"), written);
        QVERIFY(!readHomeFile("dirmngr.conf").contains("evil"));
        const QStringList lines = log.allLines();
        QVERIFY(std::none_of(lines.cbegin(), lines.cend(), [](const QString &line) {
            return line.contains(QLatin1String("s3cret"));
        }));
    }

    // A value with a line break would become an option line of its own: it is refused and the
    // file keeps its options.
    void lineBreakIsNoOption()
    {
        const QList<QByteArray> before = optionLines("gpg.conf");
        auto defaultKey = editorOf<QLineEdit>(page(*module, "gpg"), "Use NAME as default secret key");
        QVERIFY(defaultKey);
        defaultKey->setText("alice\nkeyserver hkp://evil.example");
        module->save();
        const QList<QByteArray> after = optionLines("gpg.conf");
        QCOMPARE(after, before);
        QVERIFY(!readHomeFile("gpg.conf").contains("evil"));
    }

    // defaults() takes the defaults into the tree and save() applies them.
    void defaultsAreApplied()
    {
        QVERIFY(optionLines("gpg-agent.conf").contains("default-cache-ttl 1200"));
        module->defaults();
        QCOMPARE(editorOf<QSpinBox>(page(*module, "gpg-agent"), "Expire cached PINs after N seconds")->value(), 600);
        module->save();
        QVERIFY(optionLines("gpg-agent.conf").isEmpty());
        QVERIFY(!optionLines("gpgsm.conf").contains("disable-crl-checks"));
    }

    // cancel() drops what was not saved; a module built afterwards shows the files' values.
    void cancelDropsUnsaved()
    {
        editorOf<QSpinBox>(page(*module, "gpg-agent"), "Expire cached PINs after N seconds")->setValue(42);
        module->save();
        editorOf<QSpinBox>(page(*module, "gpg-agent"), "Expire cached PINs after N seconds")->setValue(43);
        module->reset();
        QCOMPARE(editorOf<QSpinBox>(page(*module, "gpg-agent"), "Expire cached PINs after N seconds")->value(), 42);
        module->cancel();
        rebuild();
        QCOMPARE(editorOf<QSpinBox>(page(*module, "gpg-agent"), "Expire cached PINs after N seconds")->value(), 42);
        QVERIFY(optionLines("gpg-agent.conf").contains("default-cache-ttl 42"));
    }
};

TAMBER_TEST_MAIN(CryptoConfigModuleGpgconfTest)
#include "tst_cryptoconfigmodule_gpgconf.moc"
