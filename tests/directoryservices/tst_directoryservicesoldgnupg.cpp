// The directory-service widget and dialog with a gpgsm older than 2.2.28, which knows neither
// Active Directory authentication nor the connection flags: the texts say so, and the Active
// Directory cannot be added. A stand-in gpgsm reports the old version; engine versions are kept
// for the life of a process, hence a program of its own.
#include "backendconfig/directoryserviceswidget.h"
#include "backendconfig/editdirectoryservicedialog.h"
#include "backendconfig/keyserverconfig.h"
#include "environment/engineversion.h"
#include "testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include <gpgme.h>

using namespace Tamber;

namespace
{
const char oldGpgsm[] =
    "#!/bin/sh\n"
    "if [ \"$1\" = --version ]; then\n"
    "  echo 'gpgsm (GnuPG) 2.2.27'\n"
    "  exit 0\n"
    "fi\n"
    "exec gpgsm \"$@\"\n";

bool installOldGpgsm()
{
    const QString path = Tamber::Tests::temporaryRoot() + QStringLiteral("/old-gpgsm");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(oldGpgsm) != qint64(sizeof(oldGpgsm) - 1)) {
        return false;
    }
    file.close();
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return false;
    }
    return gpgme_set_engine_info(GPGME_PROTOCOL_CMS, QFile::encodeName(path).constData(), nullptr) == 0;
}
}

class DirectoryServicesOldGnuPGTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(installOldGpgsm());
        QVERIFY(!engineIsVersion(2, 2, 28, GpgME::GpgSMEngine));
        QVERIFY(engineIsVersion(2, 2, 27, GpgME::GpgSMEngine));
    }

    void dialogSaysWhatNeedsANewerGnuPG()
    {
        EditDirectoryServiceDialog dialog;
        auto authentication = dialog.findChild<QButtonGroup *>(QStringLiteral("authenticationGroup"));
        QVERIFY(authentication);
        QAbstractButton *activeDirectory = authentication->button(int(KeyserverAuthentication::ActiveDirectory));
        QCOMPARE(activeDirectory->text(), QStringLiteral("Authenticate via Active Directory (requires GnuPG 2.2.28 or later)"));
        QStringList titles;
        for (const QGroupBox *box : dialog.findChildren<QGroupBox *>()) {
            titles.push_back(box->title());
        }
        QVERIFY2(titles.contains(QStringLiteral("Connection Security (requires GnuPG 2.2.28 or later)")), qPrintable(titles.join(QLatin1Char('|'))));

        // Only the texts change: every choice stays open.
        QVERIFY(activeDirectory->isEnabled());
        auto connection = dialog.findChild<QButtonGroup *>(QStringLiteral("connectionGroup"));
        for (QAbstractButton *button : connection->buttons()) {
            QVERIFY(button->isEnabled());
        }
        activeDirectory->click();
        QCOMPARE(dialog.keyserver().authentication(), KeyserverAuthentication::ActiveDirectory);
    }

    void widgetOffersNoActiveDirectory()
    {
        DirectoryServicesWidget widget;
        auto addButton = widget.findChild<QToolButton *>();
        QVERIFY(addButton && addButton->menu());
        QAction *activeDirectory = addButton->menu()->actions().at(0);
        QVERIFY(!activeDirectory->isEnabled());
        QVERIFY(addButton->menu()->actions().at(1)->isEnabled());

        // Changes of the list do not enable it.
        KeyserverConfig server;
        server.setHost(QStringLiteral("ldap.example.org"));
        widget.setKeyservers({server});
        widget.clear();
        QVERIFY(!activeDirectory->isEnabled());
    }
};

TAMBER_TEST_MAIN(DirectoryServicesOldGnuPGTest)
#include "tst_directoryservicesoldgnupg.moc"
