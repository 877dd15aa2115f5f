// A menu action that opens documentation: a file installed with the application, found relative
// to the application's executable, or else a web address. With neither the action is hidden and
// disabled, so that hosts may add it to their help menus unconditionally.
#pragma once

#include <QAction>
#include <QUrl>

#include <memory>

namespace Tamber
{
class DocAction : public QAction
{
    Q_OBJECT
public:
    // The file is looked for in the folder pathHint relative to the executable's folder ("doc" and
    // "/doc" are the same); a null hint means "../share/corvane". The URL is the fallback when the
    // file does not exist.
    DocAction(const QIcon &icon, const QString &text, const QString &filename, const QString &pathHint,
              const QUrl &url, QObject *parent = nullptr);
    ~DocAction() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
