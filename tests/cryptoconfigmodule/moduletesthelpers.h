// Looking into a configuration module: its component pages, the rows of their grids and the entry
// objects behind the rows.
#pragma once

#include "backendconfig/cryptoconfigentrygui_p.h"
#include "backendconfig/cryptoconfigmodule.h"

#include <qgpgme/cryptoconfig.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace ModuleTest
{
inline QWidget *page(const Tamber::CryptoConfigModule &module, int index)
{
    auto scrollArea = qobject_cast<QScrollArea *>(module.widget(index));
    return scrollArea ? scrollArea->widget() : nullptr;
}

inline QWidget *page(const Tamber::CryptoConfigModule &module, const QString &componentName)
{
    for (int i = 0; i < module.count(); ++i) {
        QWidget *const widget = page(module, i);
        if (widget && widget->objectName() == componentName) {
            return widget;
        }
    }
    return nullptr;
}

inline QGridLayout *grid(QWidget *page)
{
    return page ? qobject_cast<QGridLayout *>(page->layout()) : nullptr;
}

inline QWidget *widgetAt(QGridLayout *layout, int row, int column)
{
    QLayoutItem *const item = layout ? layout->itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
}

// The text of the row: a title, a label, or a check box's own text.
inline QString rowText(QGridLayout *layout, int row)
{
    QLayoutItem *const item = layout->itemAtPosition(row, 0);
    if (item && item->layout()) {
        if (auto label = qobject_cast<QLabel *>(item->layout()->itemAt(0)->widget())) {
            return QStringLiteral("title:") + label->text();
        }
    }
    QWidget *const widget = widgetAt(layout, row, 1);
    if (auto label = qobject_cast<QLabel *>(widget)) {
        return label->text();
    }
    if (auto checkBox = qobject_cast<QCheckBox *>(widget)) {
        return checkBox->text();
    }
    return QString();
}

// Every non-empty row of a page, top to bottom.
inline QStringList rowTexts(QWidget *page)
{
    QGridLayout *const layout = grid(page);
    QStringList texts;
    for (int row = 0; layout && row < layout->rowCount(); ++row) {
        const QString text = rowText(layout, row);
        if (!text.isEmpty()) {
            texts.push_back(text);
        }
    }
    return texts;
}

inline QList<Tamber::CryptoConfigEntryGUI *> entryGUIs(const Tamber::CryptoConfigModule &module)
{
    return module.findChildren<Tamber::CryptoConfigEntryGUI *>(Qt::FindDirectChildrenOnly);
}

inline Tamber::CryptoConfigEntryGUI *entryGUI(const Tamber::CryptoConfigModule &module, const QString &path)
{
    const QList<Tamber::CryptoConfigEntryGUI *> guis = entryGUIs(module);
    for (Tamber::CryptoConfigEntryGUI *const gui : guis) {
        if (gui->entry()->path() == path) {
            return gui;
        }
    }
    return nullptr;
}

// The editor in column 2 of the row whose label is in column 1 (for a check box, the check box).
template<typename Editor>
Editor *editorOf(QWidget *page, const QString &labelText)
{
    QGridLayout *const layout = grid(page);
    for (int row = 0; layout && row < layout->rowCount(); ++row) {
        if (rowText(layout, row) != labelText) {
            continue;
        }
        if (auto checkBox = qobject_cast<Editor *>(widgetAt(layout, row, 1))) {
            return checkBox;
        }
        QLayoutItem *const item = layout->itemAtPosition(row, 2);
        if (!item) {
            return nullptr;
        }
        if (item->widget()) {
            return qobject_cast<Editor *>(item->widget());
        }
        if (item->layout()) {
            for (int i = 0; i < item->layout()->count(); ++i) {
                if (auto editor = qobject_cast<Editor *>(item->layout()->itemAt(i)->widget())) {
                    return editor;
                }
            }
        }
        return nullptr;
    }
    return nullptr;
}

// Runs action on the modal dialog that the call opens; a dialog still open after five seconds is
// rejected so that the test fails rather than hangs.
inline void withModalDialog(const std::function<void()> &call, const std::function<void(QDialog *)> &action)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (auto dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            poll.stop();
            seen = true;
            action(dialog);
        }
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, []() {
        if (auto dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
    poll.start();
    guard.start(5000);
    call();
    QVERIFY(seen);
}
}
