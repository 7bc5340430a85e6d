#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>
#include <QFont>
#include <QMargins>

namespace wenu {

// An icon button of the panel: a symbol in white at 0.8 that brightens to 1.0
// and grows under the pointer, drawn in the accent colour while what it opens
// is showing. The symbol name stays readable for tests.
class SymbolButton : public PlainButton
{
    Q_OBJECT
public:
    SymbolButton(const QString &symbolName, qreal size, QFont::Weight weight, QWidget *parent = nullptr);

    QString symbolName() const { return m_symbolName; }
    void setSymbolName(const QString &name);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    // Colour at rest and under the pointer; the accent while active.
    void setColors(const QColor &rest, const QColor &hover);
    void setActiveColor(const QColor &color);
    void setHoverScale(qreal scale);
    void setPadding(const QMargins &padding);
    // A circle filled with this colour behind the symbol (transparent: none).
    void setBackdrop(const QColor &color);
    // Turns the symbol about its centre, eased (chevrons that point up while open).
    void setRotation(qreal degrees, int durationMs);

    QColor currentColor() const;
    qreal currentScale() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Around the symbol, which room kept for a badge may leave off centre.
    QRectF focusRingRect() const override;
    QRectF symbolRect() const;

private:
    QString m_symbolName;
    qreal m_size;
    QFont::Weight m_weight;
    bool m_active = false;
    QColor m_rest;
    QColor m_hoverColor;
    QColor m_activeColor;
    qreal m_hoverScale = 1.1;
    QMargins m_padding;
    QColor m_backdrop = Qt::transparent;
    AnimatedValue *m_rotation;
};

// The small icon button of a section's title row.
class SectionHeaderButton : public SymbolButton
{
    Q_OBJECT
public:
    SectionHeaderButton(const QString &icon, bool isActive, std::function<void()> action, QWidget *parent = nullptr);
};

// A month-navigation chevron: semibold, white at the given opacity, no hover change.
SymbolButton *chevronLabel(const QString &systemName, qreal size, qreal opacity, QWidget *parent = nullptr);

} // namespace wenu
