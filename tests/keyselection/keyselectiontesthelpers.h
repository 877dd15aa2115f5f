// Shared by the key selection tests: the parts of a KeySelectionDialog that tests look at, and
// comparisons of row icons with the dialog's resource icons.
#pragma once

#include "widgets/keylistview.h"
#include "widgets/keyselectiondialog.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QImage>
#include <QPushButton>

namespace Tamber::Tests
{
inline KeyListView *keyList(const QDialog *dialog)
{
    return dialog->findChild<KeyListView *>(QStringLiteral("mKeyListView"));
}

inline QPushButton *okButton(const QDialog *dialog)
{
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

inline KeyListViewItem *row(const QDialog *dialog, const char *fingerprint)
{
    return keyList(dialog)->itemByFingerprint(QByteArray(fingerprint));
}

inline bool hasIcon(const QTreeWidgetItem *item, const char *resource)
{
    const QImage expected = QIcon(QLatin1String(resource)).pixmap(22, 22).toImage();
    return !expected.isNull() && item->icon(0).pixmap(22, 22).toImage() == expected;
}

inline bool isValidated(const KeyListViewItem *item)
{
    return item && (item->key().keyListMode() & GpgME::Validate);
}
}
