#pragma once

#include <QWidget>

class QBoxLayout;
class QScrollArea;

namespace wenu {

// The row under a drawer's scrolling form that shows whether the form goes on
// below its view: a chevron while more lies below the view's lower edge,
// nothing once the end shows. The row is there only while the form is taller
// than its view, so scrolling never moves the drawer's other parts; the
// drawer lays it out right under the form's view. Screen readers meet it as
// the form's scroll bar.
class ScrollHint : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool pointsDown READ pointsDown)

public:
    explicit ScrollHint(QScrollArea *area, QWidget *parent = nullptr);

    static constexpr int rowHeight = 16;

    bool pointsDown() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QScrollArea *m_area;
};

// area with its hint row right under it, as a drawer lays out its form; the
// layout takes the room left between the drawer's header and its buttons.
QBoxLayout *formWithScrollHint(QScrollArea *area, ScrollHint *&hint);

} // namespace wenu
