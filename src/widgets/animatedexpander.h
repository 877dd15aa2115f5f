// A collapsible section: a tool button with an arrow and a title, and beneath it a content area
// that slides open and shut when the button is toggled (300 ms while the expander is visible, at
// once while it is not). The content is hidden whenever the section is shut.
#pragma once

#include <QWidget>

#include <memory>

class QLayout;

class AnimatedExpander : public QWidget
{
    Q_OBJECT
public:
    // The accessible title, when not empty, is what screen readers say for the button.
    explicit AnimatedExpander(const QString &title, const QString &accessibleTitle = QString(), QWidget *parent = nullptr);
    ~AnimatedExpander() override;

    // Installs the content, deleting the previous content layout (its widgets stay children of the
    // content area). Left and right margins become 0, top and bottom are kept.
    void setContentLayout(QLayout *layout);

    bool isExpanded() const;
    void setExpanded(bool expanded);

    // The size hint of the content layout; 0 without one.
    int contentHeight() const;
    int contentWidth() const;

Q_SIGNALS:
    // At the start of every opening, before the content is shown.
    void startExpanding();

private:
    class Private;
    std::unique_ptr<Private> d;
};
