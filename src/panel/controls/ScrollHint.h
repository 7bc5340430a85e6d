#pragma once

#include <QWidget>

class QBoxLayout;
class QScrollArea;

namespace wenu {

class AnimatedValue;

// The row under a drawer's scrolling form that shows whether the form goes on
// below its view: a chevron while more lies below the view's lower edge,
// nothing once the end shows. A click on the chevron moves the form on: the
// part the view's foot cuts comes up to its top, or a page where that part
// fills the view. The row is there only while the form is taller than its
// view, so scrolling never moves the drawer's other parts; the drawer lays it
// out right under the form's view. Screen readers meet it as the form's
// scroll bar, named for what a click does while it does something. It is no
// Tab stop: Tab brings each field into view itself.
class ScrollHint : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool pointsDown READ pointsDown)

public:
    explicit ScrollHint(QScrollArea *area, QWidget *parent = nullptr);

    static constexpr int rowHeight = 16;

    bool pointsDown() const;
    QSize sizeHint() const override;
    // Where a click moves the form's view to: the scroll value it ends at.
    int nextStop() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void follow();
    void moveOn();

    QScrollArea *m_area;
    AnimatedValue *m_hover;
    AnimatedValue *m_scroll;
    bool m_pressed = false;
};

// area with its hint row right under it, as a drawer lays out its form; the
// layout takes the room left between the drawer's header and its buttons.
QBoxLayout *formWithScrollHint(QScrollArea *area, ScrollHint *&hint);

} // namespace wenu
