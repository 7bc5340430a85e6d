#pragma once

#include <QWidget>

class QScrollArea;

namespace wenu {

// The sign that a drawer's scrolling form goes on below its lower edge: the
// drawer's material fading in over the form's last points and a chevron in
// the middle of them. It follows the form's scrolling, shows only while more
// lies below, and leaves the pointer to the form under it.
class ScrollHint : public QWidget
{
    Q_OBJECT

public:
    // Lies over area's lower edge; drawer is the widget whose material shows behind area.
    ScrollHint(QScrollArea *area, QWidget *drawer);

    static constexpr int hintHeight = 28;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QScrollArea *m_area;
    QWidget *m_drawer;
};

} // namespace wenu
