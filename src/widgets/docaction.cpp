/*
 * Decides once, at construction, what the action opens and keeps the outcome in the private part;
 * triggering the action only carries it out. Visibility and the enabled state come from the same
 * outcome, so a file that appears later is not noticed.
 */
#include "widgets/docaction.h"

#include "environment/librarylog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace Tamber
{
class DocAction::Private
{
public:
    Private(const QString &filename, const QString &pathHint, const QUrl &url);
    void open() const;

    QString path;
    bool isEnabled = false;
    QUrl url;
};

DocAction::Private::Private(const QString &filename, const QString &pathHint, const QUrl &fallback)
{
    // Only a null hint picks the default; an empty one becomes "/", which is the executable's own
    // folder.
    QString folderHint = pathHint.isNull() ? QStringLiteral("/../share/corvane") : pathHint;
    if (!folderHint.startsWith(QLatin1Char('/'))) {
        folderHint.prepend(QLatin1Char('/'));
    }
    path = QDir(QCoreApplication::applicationDirPath() + folderHint).filePath(filename);
    isEnabled = QFileInfo::exists(path);
    if (!isEnabled) {
        // Stored only when the file is missing, so a valid url tells open() that the fallback was
        // chosen.
        url = fallback;
        isEnabled = url.isValid();
    }
}

void DocAction::Private::open() const
{
    if (!isEnabled) {
        return;
    }
    if (url.isValid()) {
        qCDebug(TAMBER_LOG) << "Opening:" << url.toString();
        QDesktopServices::openUrl(url);
    } else {
        qCDebug(TAMBER_LOG) << "Opening:" << path;
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
}

DocAction::DocAction(const QIcon &icon, const QString &text, const QString &filename, const QString &pathHint,
                     const QUrl &url, QObject *parent)
    : QAction(icon, text, parent)
    , d(std::make_unique<Private>(filename, pathHint, url))
{
    setVisible(d->isEnabled);
    setEnabled(d->isEnabled);
    connect(this, &QAction::triggered, this, [this]() {
        d->open();
    });
}

DocAction::~DocAction() = default;
}
