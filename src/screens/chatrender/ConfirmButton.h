#pragma once

#include "panel/controls/PlainButton.h"

#include <QRectF>

class QPainter;

namespace wenu {

// The preview card's button. Confirmed wins over disabled; only an active
// button takes a press or reacts to the pointer.
enum class ConfirmButtonState { active, disabled, confirmed };

ConfirmButtonState confirmButtonState(bool isConfirmed, bool isDisabled);
// What the button reads, on screen and to a screen reader.
QString confirmButtonName(ConfirmButtonState state);
qreal confirmButtonHeight();
// hover eases from 0 to 1 while the pointer is over an active button.
void paintConfirmButton(QPainter &painter, const QRectF &rect, ConfirmButtonState state, qreal hover = 0);

// The live button over the one card that can still be confirmed, so that it
// takes the pointer, the keyboard and assistive technology like any button.
class ConfirmButton : public PlainButton
{
    Q_OBJECT
public:
    explicit ConfirmButton(QWidget *parent = nullptr);

    ConfirmButtonState state() const { return m_state; }
    void setState(ConfirmButtonState state);
    QSize sizeHint() const override;

Q_SIGNALS:
    // A press while the button was active.
    void confirmed();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ConfirmButtonState m_state = ConfirmButtonState::active;
};

} // namespace wenu
