// Answers the modal dialogs that the code under test runs (message boxes, a selection dialog run
// with exec()): every few milliseconds the active modal dialog is recorded and handed to the
// handler, which may leave it open (return false, to be asked again) or end it; without a handler
// it is rejected. Armed for the life of the object.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace Tamber::Tests
{
struct ModalRecord {
    QString objectName; // "information" and "error" for message boxes
    QString title;
    QString text; // a message box's text
};

class ModalWatcher
{
public:
    using Handler = std::function<bool(QDialog *dialog)>;

    explicit ModalWatcher(Handler handler = {})
        : m_handler(std::move(handler))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            poll();
        });
        m_timer.start();
    }

    const QList<ModalRecord> &records() const
    {
        return m_records;
    }

    QStringList titles() const
    {
        QStringList result;
        for (const ModalRecord &record : m_records) {
            result.push_back(record.title);
        }
        return result;
    }

private:
    void poll()
    {
        auto *const dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        if (dialog != m_lastSeen) {
            m_lastSeen = dialog;
            const auto *const label = dialog->findChild<QLabel *>(QStringLiteral("messageLabel"));
            m_records.push_back({dialog->objectName(), dialog->windowTitle(), label ? label->text() : QString()});
        }
        if (!m_handler || m_handler(dialog)) {
            if (dialog->isVisible() && dialog == QApplication::activeModalWidget()) {
                dialog->reject();
            }
        }
    }

    Handler m_handler;
    QTimer m_timer;
    QPointer<QDialog> m_lastSeen;
    QList<ModalRecord> m_records;
};
}
