/*
 * Joins a line edit, its completer and a dialog button, with the line edit's text as the one place
 * where the name is kept. Typing, setFileName() and the dialog all end in that text, whose change
 * signal becomes fileNameChanged(). The filter is kept in the completer's model and read back from
 * there to choose the dialog.
 */
#include "widgets/filenamerequester.h"

#include "environment/i18n_p.h"

#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

namespace Tamber
{
class FileNameRequester::Private
{
public:
    explicit Private(FileNameRequester *qq);

    FileNameRequester *const q;
    // Without parents: the private part owns them, and destroys them after the widgets that use them.
    QFileSystemModel dirmodel;
    QCompleter completer{&dirmodel};
    // The widgets and the layout are members although q is their parent: d is destroyed before
    // QWidget's destructor deletes q's children, and they have left q by then, so nothing is
    // deleted twice.
    QLineEdit lineedit{q};
    QPushButton button{q};
    QHBoxLayout hlay{q};
    QString nameFilter;
    bool existingOnly = true;
};

FileNameRequester::Private::Private(FileNameRequester *qq)
    : q(qq)
{
    dirmodel.setObjectName(QStringLiteral("dirmodel"));
    completer.setObjectName(QStringLiteral("completer"));
    lineedit.setObjectName(QStringLiteral("lineedit"));
    button.setObjectName(QStringLiteral("button"));
    hlay.setObjectName(QStringLiteral("hlay"));

    button.setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    button.setToolTip(zfi18ndcS(translationDomain, "@info:tooltip", "Open file dialog"));
    button.setAccessibleName(zfi18ndS(translationDomain, "Open file dialog"));

    lineedit.setCompleter(&completer);
    lineedit.setClearButtonEnabled(true);

    hlay.setContentsMargins(0, 0, 0, 0);
    hlay.addWidget(&lineedit);
    hlay.addWidget(&button);

    q->setFocusPolicy(lineedit.focusPolicy());
    // Focus given to the requester as a whole goes to the line edit.
    q->setFocusProxy(&lineedit);

    QObject::connect(&button, &QPushButton::clicked, q, [this]() {
        // A virtual call made at the click, so a subclass can supply its own dialog. An empty
        // result leaves the text as it was.
        const QString name = q->requestFileName();
        if (!name.isEmpty()) {
            lineedit.setText(name);
        }
    });
    QObject::connect(&lineedit, &QLineEdit::textChanged, q, &FileNameRequester::fileNameChanged);
}

FileNameRequester::FileNameRequester(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>(this))
{
}

FileNameRequester::FileNameRequester(QDir::Filters filter, QWidget *parent)
    : FileNameRequester(parent)
{
    setFilter(filter);
}

FileNameRequester::~FileNameRequester() = default;

void FileNameRequester::setFileName(const QString &name)
{
    d->lineedit.setText(name);
}

QString FileNameRequester::fileName() const
{
    return d->lineedit.text();
}

void FileNameRequester::setExistingOnly(bool on)
{
    d->existingOnly = on;
}

bool FileNameRequester::existingOnly() const
{
    return d->existingOnly;
}

void FileNameRequester::setFilter(QDir::Filters filter)
{
    d->dirmodel.setFilter(filter);
}

QDir::Filters FileNameRequester::filter() const
{
    return d->dirmodel.filter();
}

void FileNameRequester::setNameFilter(const QString &nameFilter)
{
    d->nameFilter = nameFilter;
}

QString FileNameRequester::nameFilter() const
{
    return d->nameFilter;
}

void FileNameRequester::setAccessibleNameOfLineEdit(const QString &name)
{
    d->lineedit.setAccessibleName(name);
}

void FileNameRequester::setButtonHint(const QString &hint)
{
    d->button.setToolTip(hint);
    d->button.setAccessibleName(hint);
}

bool FileNameRequester::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTipChange) {
        // Passed to the line edit only; the button keeps its own hint. toolTip() already returns
        // the new text when this event arrives.
        d->lineedit.setToolTip(toolTip());
    }
    return QWidget::event(event);
}

QString FileNameRequester::requestFileName()
{
    const QDir::Filters f = filter();
    // QDir::Dirs | QDir::NoDotAndDotDot opens the folder dialog, QDir::Dirs | QDir::Files a file
    // dialog.
    if ((f & QDir::Dirs) && !(f & QDir::Files)) {
        return QFileDialog::getExistingDirectory(this, QString(), QString(), QFileDialog::ShowDirsOnly);
    }
    if (d->existingOnly) {
        return QFileDialog::getOpenFileName(this, QString(), QString(), d->nameFilter);
    }
    // Starts from the current text, so a name already entered is offered again.
    return QFileDialog::getSaveFileName(this, QString(), fileName(), d->nameFilter);
}
}
