// A choice of the smart-card reader that GnuPG's scdaemon shall use: the readers scdaemon reports
// when the widget is built, a first item that leaves the choice to scdaemon, and a last item that
// takes a free-form reader ID or port number.
//
// The reader list is asked for once, synchronously, through gpg-agent; a reader attached later can
// only be entered in the last item. The last item keeps the most recent custom text while another
// item is chosen.
#pragma once

#include <QWidget>

#include <memory>

namespace Tamber
{
class ReaderPortSelection : public QWidget
{
    Q_OBJECT
public:
    explicit ReaderPortSelection(QWidget *parent = nullptr);
    ~ReaderPortSelection() override;

    // Selects the default item for an empty value, the reader of that exact name, or else the
    // custom item with the value as its text.
    void setValue(const QString &value);
    // Empty for the default item; the reader name; the custom text (possibly empty).
    QString value() const;

Q_SIGNALS:
    // After every change of the current item and every edit of the custom text. Selecting a custom
    // value can give two: the first still carries the custom item's previous text.
    void valueChanged(const QString &newValue);

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
