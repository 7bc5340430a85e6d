#pragma once

#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QAbstractButton>
#include <QRectF>

#include <functional>

namespace wenu {

// A button without system chrome: subclasses paint the whole look. It tracks
// the pointer itself and eases a hover value from 0 to 1 and back. It takes the
// focus by Tab, shows the theme's focus ring over its look while it has it, and
// presses on Space and on Return.
class PlainButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PlainButton(QWidget *parent = nullptr, int hoverDurationMs = 150);

    bool isHovering() const { return m_hovering; }
    // 0 at rest, 1 while hovered, eased in between.
    qreal hoverProgress() const { return m_hover->value(); }

    // The corner radius of the focus ring, which follows the button's outline.
    void setFocusRingRadius(qreal radius) { m_focusRingRadius = radius; }
    // For a look that draws a focus ring of its own.
    void setPaintsOwnFocusRing() { m_focusRingRadius = -1; }

Q_SIGNALS:
    void hoveringChanged(bool hovering);

protected:
    // Where the focus ring goes: the whole button unless its look is smaller.
    virtual QRectF focusRingRect() const;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void setHovering(bool hovering);

private:
    bool m_hovering = false;
    int m_hoverDurationMs;
    AnimatedValue *m_hover;
    qreal m_focusRingRadius = theme::radius::glass;
};

// Runs action on every click of button; an absent action makes the click do nothing.
void onClick(QAbstractButton *button, std::function<void()> action);

// A checkable button shows its owner's state and only asks to change it: a
// click, or a screen reader's toggle (which sends no click), runs action, which
// has the state changed; showChecked shows the state without running it.
void onToggle(QAbstractButton *button, std::function<void(bool checked)> action);
void showChecked(QAbstractButton *button, bool checked);

} // namespace wenu
