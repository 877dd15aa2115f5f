/*
 * Opens the OpenPGP key creation dialog twice, first with the settings as they stand and then with
 * a group added to the main configuration file, and prints what its widgets and key parameters
 * hold. OK is clicked from code, while a timer reads and closes the error box that may come up.
 * The group is written before the second dialog is built, and the previous content goes back when
 * that block ends.
 */
#include "demosections.h"

#include <backendconfig/keyparameters.h>
#include <backendconfig/openpgpcertificatecreationdialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace
{
QString mainConfigPath()
{
    // The file name is the application name with "rc" appended, so an application called "demo"
    // gives "demorc" in the user's configuration folder.
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(configHome).filePath(QCoreApplication::applicationName() + QStringLiteral("rc"));
}

// Puts the group "CertificateCreationWizard" into the main configuration while it lives and
// restores what was there before.
class CreationSettings
{
public:
    explicit CreationSettings(const QByteArray &lines)
    {
        QFile file(mainConfigPath());
        // Remembered for the destructor, which writes the old content back if the file was there
        // and deletes the file if it was not.
        mExisted = file.open(QIODevice::ReadOnly);
        if (mExisted) {
            mPrevious = file.readAll();
            file.close();
        }
        // QFile does not create missing folders, so the configuration folder has to exist before
        // the file is opened for writing.
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // The old content is kept in front. The newline before the group header ends a last
            // line that had none, so the header starts on a line of its own.
            file.write(mPrevious + "\n[CertificateCreationWizard]\n" + lines);
        }
    }
    ~CreationSettings()
    {
        QFile file(mainConfigPath());
        if (!mExisted) {
            file.remove();
        } else if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(mPrevious);
        }
    }
    // A copy would restore the file a second time, possibly while the other object still needs its
    // settings there.
    CreationSettings(const CreationSettings &) = delete;
    CreationSettings &operator=(const CreationSettings &) = delete;

private:
    bool mExisted = false;
    QByteArray mPrevious;
};

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int row = 0; row < combo->count(); ++row) {
        items.push_back(combo->itemText(row));
    }
    return items;
}

void showDialog(QTextStream &out, const Tamber::OpenPGPCertificateCreationDialog &dialog)
{
    out << "  title: " << dialog.windowTitle() << "\n";
    out << "  info: " << dialog.findChildren<QLabel *>().value(0)->text() << "\n";
    const QComboBox *algorithms = nullptr;
    for (const QComboBox *combo : dialog.findChildren<QComboBox *>()) {
        // The class is compared by its name at run time, so the date combo's header is not needed
        // here. If several other combos exist, the last one found is used.
        if (!combo->inherits("ZfDateComboBox")) {
            algorithms = combo;
        }
    }
    if (algorithms) {
        out << "  algorithms: " << comboItems(algorithms).join(QStringLiteral(", ")) << "\n";
    }
    out << "  proposed algorithm: " << dialog.algoString() << "\n";
    for (const QCheckBox *box : dialog.findChildren<QCheckBox *>()) {
        // A check box without text is taken to be the switch for the expiration. isHidden() tells
        // whether the box itself was hidden, whether or not its parents are on screen.
        if (box->text().isEmpty()) {
            out << "  expiration can be switched off: " << (box->isHidden() ? "no" : "yes") << "\n";
        } else {
            out << "  [" << (box->isChecked() ? 'x' : ' ') << "] " << box->text() << (box->isEnabled() ? "" : " (locked)")
                << (box->isHidden() ? " (not shown)" : "") << "\n";
        }
    }
    // An invalid date means that the key does not expire.
    const QDate expiration = dialog.keyParameters().expirationDate();
    out << "  expires: " << (expiration.isValid() ? expiration.toString(Qt::ISODate) : QStringLiteral("never")) << "\n";
}

// Presses OK and reads the error box that may come up, closing it from a timer.
QString pressOk(Tamber::OpenPGPCertificateCreationDialog &dialog)
{
    QString shown;
    QTimer poll;
    poll.setInterval(10);
    // A modal error box can keep click() from returning until it is closed, so the closing has to
    // come from a timer that already runs before the click.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&]() {
        if (auto *box = dialog.findChild<QDialog *>(QStringLiteral("error")); box && box->isVisible()) {
            shown = box->findChild<QLabel *>(QStringLiteral("messageLabel"))->text();
            if (const auto *list = box->findChild<QListWidget *>(QStringLiteral("messageList"))) {
                for (int row = 0; row < list->count(); ++row) {
                    // List entries follow the message: "Problems" with the entries "a" and "b"
                    // becomes "Problems / a / b".
                    shown += QStringLiteral(" / ") + list->item(row)->text();
                }
            }
            box->reject();
        }
    });
    poll.start();
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    // Empty when no error box was seen, which the caller prints as "accepted".
    return shown;
}
}

static DemoSectionRegistration registration(91, QStringLiteral("New OpenPGP key: the creation dialog"), [](QTextStream &out) {
    {
        out << "with the built-in settings:\n";
        Tamber::OpenPGPCertificateCreationDialog dialog;
        dialog.show();
        showDialog(out, dialog);
        out << "  OK with nothing entered: error \"" << pressOk(dialog) << "\"\n";
        dialog.setName(QStringLiteral("Dora <admin>"));
        dialog.setEmail(QStringLiteral("dora"));
        out << "  OK with \"Dora <admin>\" and \"dora\": error \"" << pressOk(dialog) << "\"\n";
        dialog.setName(QStringLiteral("Dora Demo"));
        dialog.setEmail(QStringLiteral("dora@example.org"));
        dialog.setProtectKeyWithPassword(true);
        const QString error = pressOk(dialog);
        out << "  OK with \"Dora Demo\" and \"dora@example.org\": " << (error.isEmpty() ? QStringLiteral("accepted") : error)
            << "; passphrase: " << (dialog.protectKeyWithPassword() ? "yes" : "no") << "\n";
        out << "  the parameter block for the host's key generation:\n";
        for (const QString &line : dialog.keyParameters().toString().split(QLatin1Char('\n'))) {
            out << "  | " << line << "\n";
        }
    }
    {
        out << "with RSA sizes, required fields, a one-year limit and a locked passphrase choice:\n";
        // Needs a name, since a temporary would restore the file at the end of this statement.
        // Declared before the dialog, it is destroyed after it, so the settings stay in place for
        // the dialog's whole life.
        const CreationSettings settings("PGPKeyType=rsa\nRSAKeySizes=2048,-4096\nOpenPGPAttributeOrder=NAME!,EMAIL!\n"
                                        "ValidityPeriodInDaysMax=365\nWithPassphrase[$i]=true\n");
        Tamber::OpenPGPCertificateCreationDialog dialog;
        dialog.showTeamKeyOption(true);
        dialog.show();
        showDialog(out, dialog);
        out << "  OK with nothing entered: error \"" << pressOk(dialog) << "\"\n";
    }
});
