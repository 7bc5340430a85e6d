#pragma once

#include <QWidget>

namespace wenu {

class AnimatedValue;
class MeasuredHeightReader;

// Rolls its content open and shut: 0 high while closed, the content's height
// while open, easing over 0.2 s on either change. The content stays in the
// tree when closed (keeping its state) and takes no clicks; once shut it is
// hidden, so the keyboard and screen readers pass it by.
class RevealingContent : public QWidget
{
    Q_OBJECT
public:
    explicit RevealingContent(QWidget *content, bool isExpanded = false, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // The last height the content reported.
    qreal contentHeight() const { return m_contentHeight; }
    // The height the frame is heading for.
    qreal targetHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void measure();
    // Measures the content at the frame's width and heads for its new height.
    void followContent();
    void retarget();

    QWidget *m_content;
    bool m_expanded;
    qreal m_contentHeight = 0;
    AnimatedValue *m_height;
};

// Lays out owner as header over a revealing body holding content `gap` points
// below it (the dropdown's list, the date picker's calendar); starts closed.
RevealingContent *revealBelow(QWidget *owner, QWidget *header, QWidget *content, int gap);

} // namespace wenu
