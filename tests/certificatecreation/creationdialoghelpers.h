// Access to the parts of the certificate-creation dialog, and a way to press OK and read the error
// box that it may show (the box runs modally, so it is read and closed from a timer).
#pragma once

#include "backendconfig/nameandemailwidget.h"
#include "backendconfig/openpgpcertificatecreationdialog.h"
#include "widgets/animatedexpander.h"

#include <zf/zfdatecombobox.h>

#include <qgpgme/cryptoconfig.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "testenvironment.h"

namespace CreationDialog
{
using Tamber::OpenPGPCertificateCreationDialog;

inline QCheckBox *checkBox(const OpenPGPCertificateCreationDialog &dialog, const QString &text)
{
    const auto boxes = dialog.findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes) {
        if (box->text() == text) {
            return box;
        }
    }
    return nullptr;
}

inline QCheckBox *passphraseCheckBox(const OpenPGPCertificateCreationDialog &dialog)
{
    return checkBox(dialog, QStringLiteral("Protect the generated key with a passphrase."));
}

inline QCheckBox *teamKeyCheckBox(const OpenPGPCertificateCreationDialog &dialog)
{
    return checkBox(dialog, QStringLiteral("Set up this key for shared usage in teams"));
}

// The one check box without a text.
inline QCheckBox *expiryCheckBox(const OpenPGPCertificateCreationDialog &dialog)
{
    return checkBox(dialog, QString());
}

inline ZfDateComboBox *expiryDate(const OpenPGPCertificateCreationDialog &dialog)
{
    return dialog.findChild<ZfDateComboBox *>();
}

// The label whose buddy is the date field's neighbour: the one that shows the validity range.
inline QLabel *expiryLabel(const OpenPGPCertificateCreationDialog &dialog)
{
    const auto labels = dialog.findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->text().startsWith(QLatin1String("Valid until"))) {
            return label;
        }
    }
    return nullptr;
}

inline QComboBox *algorithmCombo(const OpenPGPCertificateCreationDialog &dialog)
{
    const auto combos = dialog.findChildren<QComboBox *>();
    for (QComboBox *combo : combos) {
        if (!qobject_cast<ZfDateComboBox *>(combo)) {
            return combo;
        }
    }
    return nullptr;
}

inline QStringList algorithms(const OpenPGPCertificateCreationDialog &dialog)
{
    QStringList items;
    const QComboBox *const combo = algorithmCombo(dialog);
    for (int row = 0; combo && row < combo->count(); ++row) {
        items.push_back(combo->itemText(row));
    }
    return items;
}

inline Tamber::NameAndEmailWidget *nameAndEmail(const OpenPGPCertificateCreationDialog &dialog)
{
    return dialog.findChild<Tamber::NameAndEmailWidget *>();
}

inline AnimatedExpander *expander(const OpenPGPCertificateCreationDialog &dialog)
{
    return dialog.findChild<AnimatedExpander *>();
}

inline QPushButton *button(const OpenPGPCertificateCreationDialog &dialog, QDialogButtonBox::StandardButton which)
{
    const QDialogButtonBox *const box = dialog.findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

struct ErrorBox {
    bool shown = false;
    QString text;
    QStringList list;
};

// Clicks OK. An error box that the dialog shows is read and closed; one that is still open after
// the time-out is closed too and reported as timedOut.
inline ErrorBox pressOk(OpenPGPCertificateCreationDialog &dialog, bool *timedOut = nullptr)
{
    ErrorBox box;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&]() {
        auto *const errorDialog = dialog.findChild<QDialog *>(QStringLiteral("error"));
        if (errorDialog && errorDialog->isVisible()) {
            box.shown = true;
            if (const auto *label = errorDialog->findChild<QLabel *>(QStringLiteral("messageLabel"))) {
                box.text = label->text();
            }
            if (const auto *list = errorDialog->findChild<QListWidget *>(QStringLiteral("messageList"))) {
                for (int row = 0; row < list->count(); ++row) {
                    box.list.push_back(list->item(row)->text());
                }
            }
            errorDialog->reject();
        } else if (clock.elapsed() > 10000) {
            if (timedOut) {
                *timedOut = true;
            }
            if (errorDialog) {
                errorDialog->reject();
            }
        }
    });
    poll.start();
    button(dialog, QDialogButtonBox::Ok)->click();
    poll.stop();
    return box;
}

// Writes one of the option files of the test's GnuPG home and makes the option tree read anew.
inline bool writeGnuPGOptions(const QString &fileName, const QByteArray &lines)
{
    QFile file(QDir(Tamber::Tests::gnupgHome()).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const bool written = lines.isEmpty() || file.write(lines) == lines.size();
    file.close();
    if (QGpgME::CryptoConfig *const config = QGpgME::cryptoConfig()) {
        config->clear();
    }
    return written;
}
}
