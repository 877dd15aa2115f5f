// Collects the lines that the library writes on its logging category while the object lives, with
// the debug level switched on, so that a test can look for a line or make sure one is missing.
#pragma once

#include "environment/librarylog.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>

class LibraryLogCapture
{
public:
    LibraryLogCapture()
    {
        instance() = this;
        QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.dezivuzod.debug=true"));
        mPrevious = qInstallMessageHandler(&LibraryLogCapture::handle);
    }
    ~LibraryLogCapture()
    {
        qInstallMessageHandler(mPrevious);
        QLoggingCategory::setFilterRules(QString());
        instance() = nullptr;
    }
    LibraryLogCapture(const LibraryLogCapture &) = delete;
    LibraryLogCapture &operator=(const LibraryLogCapture &) = delete;

    QStringList lines() const
    {
        return mLines;
    }
    bool contains(const QString &text) const
    {
        return std::any_of(mLines.cbegin(), mLines.cend(), [&text](const QString &line) {
            return line.contains(text);
        });
    }
    int count(const QString &text) const
    {
        return static_cast<int>(std::count_if(mLines.cbegin(), mLines.cend(), [&text](const QString &line) {
            return line.contains(text);
        }));
    }
    void clear()
    {
        mLines.clear();
    }

private:
    static LibraryLogCapture *&instance()
    {
        static LibraryLogCapture *current = nullptr;
        return current;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        LibraryLogCapture *self = instance();
        if (self && context.category && qstrcmp(context.category, Tamber::libraryLogCategory().categoryName()) == 0) {
            self->mLines.append(message);
            return;
        }
        if (self && self->mPrevious) {
            self->mPrevious(type, context, message);
        }
    }

    QStringList mLines;
    QtMessageHandler mPrevious = nullptr;
};
