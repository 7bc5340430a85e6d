#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>

namespace wenu {

// A full-width action of a drawer: its text (after a symbol, when it has one)
// on a rounded rectangle tinted by its colour, outlined brighter under the
// pointer; at half strength while it cannot be pressed.
class TintedButton : public PlainButton
{
    Q_OBJECT

public:
    TintedButton(const QString &text, const QColor &tint, QWidget *parent = nullptr);
    // Only the tint's hue counts: the strengths set its opacity.
    void setTint(const QColor &tint);
    void setSymbol(const QString &symbol);
    // Fill and outline at rest and under the pointer, as opacities of the tint.
    void setStrengths(qreal fill, qreal outline, qreal hoverOutline);
    // Room around the text that the size hint asks for.
    void setPadding(int horizontal, int vertical);
    QColor tint() const { return m_tint; }
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
    QString m_symbol;
    qreal m_fill = 0.15;
    qreal m_outline = 0.4;
    qreal m_hoverOutline = 0.6;
    int m_horizontalPadding = 12;
    int m_verticalPadding = 10;
};

} // namespace wenu
