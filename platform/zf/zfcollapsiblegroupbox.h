// A group box whose contents fold away under its title. The title is a button with an arrow: a
// click or the space key expands and collapses the box. The contents are the box's children,
// laid out by the layout set on the box; while the box is collapsed they are hidden and the box
// is only as high as its title. Children that their owner hides stay hidden when the box opens;
// while it is collapsed, the owner leaves the contents' visibility to the box.
#pragma once

#include <QWidget>

#include <memory>

class QToolButton;

class ZfCollapsibleGroupBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool expanded READ isExpanded WRITE setExpanded NOTIFY expandedChanged)
public:
    explicit ZfCollapsibleGroupBox(QWidget *parent = nullptr);
    explicit ZfCollapsibleGroupBox(const QString &title, QWidget *parent = nullptr);
    ~ZfCollapsibleGroupBox() override;

    QString title() const;
    void setTitle(const QString &title);

    // Collapsed at first.
    bool isExpanded() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

public Q_SLOTS:
    void setExpanded(bool expanded);
    void expand();
    void collapse();
    void toggle();

Q_SIGNALS:
    void titleChanged(const QString &title);
    void expandedChanged(bool expanded);

protected:
    bool event(QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
