#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>

namespace wenu {

class AnimatedValue;

// A full-width action on a filled rounded rectangle ("Continue", "Update
// Now"): white text after an optional symbol, or a spinner while busy; an
// outline that brightens under the pointer.
class FilledButton : public PlainButton
{
    Q_OBJECT

public:
    FilledButton(const QString &text, const QColor &fill, QWidget *parent = nullptr);
    void setFill(const QColor &fill);
    // The fill runs from its colour on the left to this one on the right.
    void setGradientEnd(const QColor &end);
    // Outline opacities of white at rest and under the pointer (none and 0.12 by default).
    void setOutline(qreal rest, qreal hover);
    void setSymbol(const QString &symbol);
    // The symbol's or the spinner's square (16 by default).
    void setMarkSide(qreal side);
    // While it cannot be pressed the fill shows at half strength (unless busy);
    // with an opacity, the whole button shows at that instead.
    void setDisabledOpacity(qreal opacity);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_gradientEnd;
    qreal m_outline = 0;
    qreal m_hoverOutline = 0.12;
    QString m_symbol;
    qreal m_markSide = 16;
    qreal m_disabledOpacity = -1;
    bool m_busy = false;
    AnimatedValue *m_spin;
};

} // namespace wenu
