#pragma once

#include "panel/controls/PlainButton.h"
#include "panel/theme/Theme.h"

namespace wenu {

// A quiet action on a faint rounded chip: its text, after a small symbol when
// it has one, in white; the chip and the text brighten under the pointer
// ("Sign Out", "Later", "Skip for now").
class ChipButton : public PlainButton
{
    Q_OBJECT

public:
    struct Look
    {
        theme::TextStyle style;
        qreal radius; // negative: half the height, a capsule
        qreal fill; // white opacities at rest and under the pointer
        qreal hoverFill;
        qreal outline;
        qreal ink;
        qreal hoverInk;
        int symbolLeft = 12; // from the leading edge to the symbol
        int symbolGap = 6; // from the symbol to the text
    };

    // With a symbol the chip is as wide as its content and height tall;
    // without one its layout sizes it and the text is centred.
    ChipButton(const QString &text, const QString &symbol, const Look &look, int height, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    Look m_look;
};

} // namespace wenu
