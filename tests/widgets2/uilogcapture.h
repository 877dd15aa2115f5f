// Collects the debug lines of the library's two logging categories while the object lives.
#pragma once

#include "environment/librarylog.h"

#include <QLoggingCategory>
#include <QStringList>

// Qt takes a plain function as message handler, so handle() finds the object through the static
// pointer. That pointer holds one object, so captures must not overlap.
class UiLogCapture
{
public:
    UiLogCapture()
    {
        instance() = this;
        // Debug output of a category can be off by default; the messages would then never reach
        // the handler.
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.tamber_ui.debug=true\norg.orvo.mox.dezivuzod.debug=true"));
        mPrevious = qInstallMessageHandler(&UiLogCapture::handle);
    }
    ~UiLogCapture()
    {
        qInstallMessageHandler(mPrevious);
        QLoggingCategory::setFilterRules(QString());
        instance() = nullptr;
    }
    UiLogCapture(const UiLogCapture &) = delete;
    UiLogCapture &operator=(const UiLogCapture &) = delete;

    // Lines as "<category>: <message>".
    QStringList lines() const
    {
        return mLines;
    }

private:
    // Returns a reference to the pointer, so that constructor and destructor can assign to it.
    static UiLogCapture *&instance()
    {
        static UiLogCapture *current = nullptr;
        return current;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        UiLogCapture *self = instance();
        if (self && context.category
            && (qstrcmp(context.category, Tamber::uiLogCategory().categoryName()) == 0
                || qstrcmp(context.category, Tamber::libraryLogCategory().categoryName()) == 0)) {
            self->mLines.append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
            // Captured lines stop here; messages of other categories go on to the previous
            // handler.
            return;
        }
        if (self && self->mPrevious) {
            self->mPrevious(type, context, message);
        }
    }

    QStringList mLines;
    QtMessageHandler mPrevious = nullptr;
};
