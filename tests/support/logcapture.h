// Collects every log line while the object lives, with debug lines switched on for one category;
// lines() and count() look at that category only, allLines() at all of them.
#pragma once

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>

class LogCapture
{
public:
    explicit LogCapture(const QLoggingCategory &category)
        : mCategory(category.categoryName())
    {
        // Set before the handler goes in, so that its first message already finds this object.
        instance() = this;
        QLoggingCategory::setFilterRules(QString::fromLatin1(mCategory) + QStringLiteral(".debug=true"));
        mPrevious = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        // The handler goes first: once the pointer is null, handle() has no object to reach the
        // previous handler through and would drop the message.
        qInstallMessageHandler(mPrevious);
        QLoggingCategory::setFilterRules(QString());
        instance() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        return mLines;
    }
    QStringList allLines() const
    {
        return mAllLines;
    }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    int count(const QString &text) const
    {
        return static_cast<int>(std::count_if(mLines.cbegin(), mLines.cend(), [&text](const QString &line) {
            return line.contains(text);
        }));
    }
    bool contains(const QString &text) const
    {
        return count(text) > 0;
    }
    void clear()
    {
        mLines.clear();
        mAllLines.clear();
    }

private:
    // Qt's message handler is a plain function, so it finds its object through this one pointer.
    // Only one capture may live at a time.
    static LogCapture *&instance()
    {
        static LogCapture *current = nullptr;
        return current;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        LogCapture *const self = instance();
        if (self) {
            self->mAllLines.append(message);
            // Names are compared by content. A line of the watched category stops here; the others
            // also go on to the previous handler.
            if (context.category && qstrcmp(context.category, self->mCategory) == 0) {
                self->mLines.append(message);
                return;
            }
        }
        if (self && self->mPrevious) {
            self->mPrevious(type, context, message);
        }
    }

    // Borrowed from the category, which must outlive this object.
    const char *mCategory;
    QStringList mLines;
    QStringList mAllLines;
    QtMessageHandler mPrevious = nullptr;
};
