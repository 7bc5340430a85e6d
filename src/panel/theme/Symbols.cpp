#include "panel/theme/Symbols.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <functional>

namespace wenu {

namespace {

// Glyphs are drawn in a 24 × 24 design box.
constexpr qreal designSize = 24;

struct Glyph
{
    QPainterPath stroked; // drawn with the pen
    QPainterPath filled; // drawn with the brush
};

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

QPainterPath bellBody()
{
    QPainterPath path;
    path.moveTo(6, 16.5);
    path.lineTo(6, 11);
    path.cubicTo(6, 7.4, 8.6, 4.8, 12, 4.8);
    path.cubicTo(15.4, 4.8, 18, 7.4, 18, 11);
    path.lineTo(18, 16.5);
    path.lineTo(19.5, 18);
    path.lineTo(4.5, 18);
    path.closeSubpath();
    return path;
}

QPainterPath gear()
{
    QPainterPath path;
    const QPointF c(12, 12);
    constexpr int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: rise, top, fall, valley.
        const qreal angle = (i - 0.5) * M_PI * 2 / (teeth * 4);
        const qreal r = (i % 4 == 1 || i % 4 == 2) ? 9.5 : 7.2;
        const QPointF p = c + QPointF(std::cos(angle) * r, std::sin(angle) * r);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    path.addEllipse(c, 3, 3);
    return path;
}

QPainterPath strokeOutline(const QPainterPath &path, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

const QHash<QString, std::function<Glyph()>> &glyphs()
{
    static const QHash<QString, std::function<Glyph()>> table = {
        {"chevron.down",
         [] {
             return Glyph{polyline({{6, 9}, {12, 15}, {18, 9}}), {}};
         }},
        {"chevron.up",
         [] {
             return Glyph{polyline({{6, 15}, {12, 9}, {18, 15}}), {}};
         }},
        {"chevron.right",
         [] {
             return Glyph{polyline({{9, 5.5}, {15.5, 12}, {9, 18.5}}), {}};
         }},
        {"chevron.left",
         [] {
             return Glyph{polyline({{15, 5.5}, {8.5, 12}, {15, 18.5}}), {}};
         }},
        {"xmark",
         [] {
             QPainterPath p = polyline({{6, 6}, {18, 18}});
             p.addPath(polyline({{18, 6}, {6, 18}}));
             return Glyph{p, {}};
         }},
        {"plus",
         [] {
             QPainterPath p = polyline({{12, 4.5}, {12, 19.5}});
             p.addPath(polyline({{4.5, 12}, {19.5, 12}}));
             return Glyph{p, {}};
         }},
        {"checkmark",
         [] {
             return Glyph{polyline({{5, 12.5}, {10, 17.5}, {19, 6.5}}), {}};
         }},
        {"line.3.horizontal.decrease",
         [] {
             QPainterPath p = polyline({{3.5, 7}, {20.5, 7}});
             p.addPath(polyline({{7, 12}, {17, 12}}));
             p.addPath(polyline({{10, 17}, {14, 17}}));
             return Glyph{p, {}};
         }},
        {"chart.line.uptrend.xyaxis",
         [] {
             QPainterPath p = polyline({{4, 3.5}, {4, 20}, {20.5, 20}});
             p.addPath(polyline({{7.5, 16}, {11, 11.5}, {14, 14}, {19.5, 7}}));
             return Glyph{p, {}};
         }},
        {"calendar",
         [] {
             QPainterPath p;
             p.addRoundedRect(QRectF(3.5, 5, 17, 15.5), 3, 3);
             p.addPath(polyline({{3.5, 9.5}, {20.5, 9.5}}));
             p.addPath(polyline({{8, 3}, {8, 6.5}}));
             p.addPath(polyline({{16, 3}, {16, 6.5}}));
             return Glyph{p, {}};
         }},
        {"gearshape",
         [] {
             return Glyph{gear(), {}};
         }},
        {"bell",
         [] {
             QPainterPath clapper = polyline({{10.3, 20.5}, {13.7, 20.5}});
             QPainterPath p = bellBody();
             p.addPath(clapper);
             return Glyph{p, {}};
         }},
        {"bell.fill",
         [] {
             QPainterPath clapper;
             clapper.addRoundedRect(QRectF(9.8, 19.5, 4.4, 2.2), 1.1, 1.1);
             QPainterPath filled = bellBody();
             filled.addPath(clapper);
             return Glyph{bellBody(), filled};
         }},
        {"mic.fill",
         [] {
             QPainterPath capsule;
             capsule.addRoundedRect(QRectF(8.5, 2.5, 7, 12), 3.5, 3.5);
             QPainterPath stand;
             stand.moveTo(5.5, 11);
             stand.cubicTo(5.5, 15, 8.5, 17.5, 12, 17.5);
             stand.cubicTo(15.5, 17.5, 18.5, 15, 18.5, 11);
             stand.addPath(polyline({{12, 17.5}, {12, 21}}));
             return Glyph{stand, capsule};
         }},
        {"keyboard",
         [] {
             QPainterPath frame;
             frame.addRoundedRect(QRectF(2.5, 6, 19, 12.5), 2.5, 2.5);
             frame.addPath(polyline({{8, 15.3}, {16, 15.3}}));
             QPainterPath keys;
             for (int row = 0; row < 2; ++row)
                 for (int col = 0; col < 5; ++col)
                     keys.addRect(QRectF(5.2 + col * 3.0, 8.6 + row * 2.9, 1.6, 1.5));
             return Glyph{frame, keys};
         }},
        {"hand.draw",
         [] {
             // A fingertip tracing a curve.
             QPainterPath trace(QPointF(3, 18));
             trace.cubicTo(QPointF(9, 2), QPointF(15, 24), QPointF(21, 8));
             QPainterPath tip;
             tip.addEllipse(QPointF(21, 8), 2.5, 2.5);
             return Glyph{trace, tip};
         }},
        {"arrow.up.circle.fill",
         [] {
             QPainterPath arrow = polyline({{12, 17}, {12, 7.5}});
             arrow.addPath(polyline({{7.5, 11.5}, {12, 7}, {16.5, 11.5}}));
             QPainterPath disc;
             disc.addEllipse(QPointF(12, 12), 10.5, 10.5);
             // The arrow is cut out of the disc, as the system symbol does.
             return Glyph{{}, disc.subtracted(strokeOutline(arrow, 2.4))};
         }},
    };
    return table;
}

qreal strokeWidth(QFont::Weight weight)
{
    if (weight >= QFont::Bold)
        return 2.6;
    if (weight >= QFont::DemiBold)
        return 2.3;
    if (weight >= QFont::Medium)
        return 2.0;
    return 1.7;
}

} // namespace

bool isKnownSymbol(const QString &name)
{
    return glyphs().contains(name);
}

void paintSymbol(QPainter &painter, const QString &name, const QRectF &box, const QColor &color, QFont::Weight weight)
{
    const qreal side = qMin(box.width(), box.height());
    if (side <= 0)
        return;
    Glyph glyph;
    if (const auto it = glyphs().constFind(name); it != glyphs().constEnd())
        glyph = (*it)();
    else
        glyph.stroked.addEllipse(QPointF(12, 12), 7, 7);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    painter.scale(side / designSize, side / designSize);
    painter.translate(-designSize / 2, -designSize / 2);
    if (!glyph.filled.isEmpty())
        painter.fillPath(glyph.filled, color);
    if (!glyph.stroked.isEmpty()) {
        QPen pen(color, strokeWidth(weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(glyph.stroked, pen);
    }
    painter.restore();
}

} // namespace wenu
