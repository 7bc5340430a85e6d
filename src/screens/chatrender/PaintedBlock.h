#pragma once

#include "panel/theme/GlassSurface.h"
#include "screens/chatrender/TextBox.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <variant>
#include <vector>

class QPainter;

namespace wenu {

// A card or bubble laid out once for a width: a list of drawing steps in its
// own coordinates, replayed on every paint. Layout decides everything; paint
// only draws, so scrolling past a card costs no text layout.
class PaintedBlock
{
public:
    QSizeF size() const { return m_size; }
    qreal width() const { return m_size.width(); }
    qreal height() const { return m_size.height(); }
    void setSize(const QSizeF &size) { m_size = size; }

    // A rounded rectangle, its outline inside it.
    void addSurface(const QRectF &rect, const GlassSurface &surface);
    void addCapsule(const QRectF &rect, const QColor &fill);
    void addEllipse(const QRectF &rect, const QColor &fill);
    // A one-point line across rect's width at its top (dividers).
    void addDivider(const QRectF &rect, const QColor &color);
    void addSymbol(const QString &name, const QRectF &box, const QColor &color, QFont::Weight weight = QFont::Normal);
    void addText(const TextBox &text, const QPointF &topLeft, const QColor &color);
    // Another block's steps, moved by offset.
    void addBlock(const PaintedBlock &block, const QPointF &offset);

    void paint(QPainter &painter, const QPointF &origin) const;

    // Texts in painting order, for tests and the accessible description.
    QStringList texts() const;

private:
    struct Surface
    {
        QRectF rect;
        GlassSurface look;
    };
    struct Ellipse
    {
        QRectF rect;
        QColor fill;
    };
    struct Symbol
    {
        QString name;
        QRectF box;
        QColor color;
        QFont::Weight weight;
    };
    struct Text
    {
        TextBox box;
        QPointF topLeft;
        QColor color;
    };
    using Step = std::variant<Surface, Ellipse, Symbol, Text>;

    static Step moved(Step step, const QPointF &offset);

    QSizeF m_size;
    std::vector<Step> m_steps;
};

} // namespace wenu
