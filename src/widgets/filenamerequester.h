// A line edit for the name of a file or folder, with completion from the file system, a clear
// button and a button that opens the file dialog. The filter decides what the dialog asks for: a
// folder when it holds QDir::Dirs without QDir::Files, otherwise an existing file (existingOnly,
// the default) or a name to save to.
#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

#include <memory>

namespace Tamber
{
class FileNameRequester : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(bool existingOnly READ existingOnly WRITE setExistingOnly)
public:
    explicit FileNameRequester(QWidget *parent = nullptr);
    explicit FileNameRequester(QDir::Filters filter, QWidget *parent = nullptr);
    ~FileNameRequester() override;

    void setFileName(const QString &name);
    QString fileName() const;

    void setExistingOnly(bool on);
    bool existingOnly() const;

    // The filter of the completions; it also picks the kind of dialog.
    void setFilter(QDir::Filters filter);
    QDir::Filters filter() const;

    // The file dialog's name filter, e.g. "HTML files (*.html)".
    void setNameFilter(const QString &nameFilter);
    QString nameFilter() const;

    void setAccessibleNameOfLineEdit(const QString &name);
    // The dialog button's tool tip and accessible name.
    void setButtonHint(const QString &hint);

Q_SIGNALS:
    // Whenever the text changes, typed or set.
    void fileNameChanged(const QString &filename);

protected:
    bool event(QEvent *event) override;

    // Runs the file dialog; the chosen name, or an empty string when the user cancelled.
    virtual QString requestFileName();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
