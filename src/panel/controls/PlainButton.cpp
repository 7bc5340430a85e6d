#include "panel/controls/PlainButton.h"

#include <QEnterEvent>
#include <QSignalBlocker>

namespace wenu {

PlainButton::PlainButton(QWidget *parent, int hoverDurationMs)
    : QAbstractButton(parent)
    , m_hoverDurationMs(hoverDurationMs)
    , m_hover(new AnimatedValue(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void PlainButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void PlainButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void PlainButton::paintEvent(QPaintEvent *)
{ }

void onClick(QAbstractButton *button, std::function<void()> action)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
}

void onToggle(QAbstractButton *button, std::function<void(bool)> action)
{
    QObject::connect(button, &QAbstractButton::toggled, button, [action = std::move(action)](bool checked) {
        if (action)
            action(checked);
    });
}

void showChecked(QAbstractButton *button, bool checked)
{
    const QSignalBlocker quiet(button);
    button->setChecked(checked);
    button->update();
}

void PlainButton::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hover->animateTo(hovering ? 1 : 0, m_hoverDurationMs);
    update();
    Q_EMIT hoveringChanged(hovering);
}

} // namespace wenu
