/*
 * Paints small symbols by name from vector outlines laid out on a common 24-unit grid. A name
 * leads through a lookup table to a function that builds its outlines, and paintSymbol keeps the
 * result, so each name is built once and then only scaled to the box asked for. Colour and line
 * weight are applied while painting, which is why the kept outlines depend on the name alone. A
 * name without an entry is handed to a replaceable report and drawn as a circle. The kept outlines
 * sit in a plain static hash with no lock, so calls to paintSymbol must not overlap on different
 * threads.
 */
#include "panel/theme/Symbols.h"

#include "base/Log.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <QtMath>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace wenu {

namespace {

// Glyphs are drawn in a 24 × 24 design box.
constexpr qreal designSize = 24;

// Either path may be empty, and paintSymbol skips an empty one. Only the stroked path follows the
// font weight, so a glyph made of filled alone looks the same beside light and bold text.
struct Glyph
{
    QPainterPath stroked; // drawn with the pen
    QPainterPath filled; // drawn with the brush
};

// The path is left open, so a caller that needs an area calls closeSubpath itself. Joined with
// addPath, several of these stay separate lines with no stroke between them. An empty list gives
// an empty path.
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

// The bell without its clapper, closed so that it serves both as an outline and as a filled shape.
// Each bell entry adds a clapper of its own, as a line or as a small bar.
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

// Walks once round the centre in 32 steps of 11.25 degrees, four to a tooth, and joins the points
// with straight lines.
QPainterPath gear()
{
    QPainterPath path;
    const QPointF c(12, 12);
    constexpr int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: rise, top, fall, valley.
        const qreal angle = (i - 0.5) * M_PI * 2 / (teeth * 4);
        // Steps 1 and 2 of each four lie on the outer radius and steps 0 and 3 on the inner one.
        // With the half-step shift, the first tooth's top runs from about 5.6 to 16.9 degrees.
        const qreal r = (i % 4 == 1 || i % 4 == 2) ? 9.5 : 7.2;
        const QPointF p = c + QPointF(std::cos(angle) * r, std::sin(angle) * r);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    // The circle lies inside the toothed outline. Stroked it shows as a ring, and filled it
    // becomes a hole, because QPainterPath fills by the odd-even rule unless told otherwise.
    path.addEllipse(c, 3, 3);
    return path;
}

// A filled triangle with slightly rounded corners, as the system's filled arrows.
QPainterPath roundedTriangle(std::initializer_list<QPointF> corners)
{
    QPainterPath path = polyline(corners);
    // Closing comes before the stroke is made, since an open path would get no third side and no
    // round join where its ends meet.
    path.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(1.5);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The stroke reaches 0.75 beyond each side, and its round joins become the corners. Uniting it
    // with the triangle keeps the inside solid where the two overlap.
    return path.united(stroker.createStroke(path)).simplified();
}

// Its corners are sharp here and come out round on screen because paintSymbol strokes with a round
// join.
QPainterPath triangle()
{
    QPainterPath path;
    path.moveTo(12, 3.5);
    path.lineTo(21, 19.5);
    path.lineTo(3, 19.5);
    path.closeSubpath();
    return path;
}

QPainterPath star(const QPointF &c, qreal r)
{
    // A four-pointed sparkle with concave sides.
    QPainterPath path;
    // Each side is a curve whose control point is the centre itself, which pulls it inwards. With
    // r at 8, the middle of the upper right side lies 2 right of and 2 above the centre, where a
    // straight side would pass at 4 and 4.
    path.moveTo(c.x(), c.y() - r);
    path.quadTo(c, QPointF(c.x() + r, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() + r));
    path.quadTo(c, QPointF(c.x() - r, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() - r));
    path.closeSubpath();
    return path;
}

// Turns a line into an area, so that it can be cut out of a shape or merged with one. The width is
// then fixed in design units and no longer follows the font weight. A closed path gives only a
// band along its edge, so callers that want it solid unite the band with the path.
QPainterPath strokeOutline(const QPainterPath &path, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

// A filled disc with the mark cut out, as the system's ".circle.fill" symbols are.
Glyph discWithout(const QPainterPath &mark)
{
    // The disc spans 1.5 to 22.5 of the design box. The mark is a real hole in it, so whatever
    // lies behind the symbol shows through and no second colour is needed.
    QPainterPath disc;
    disc.addEllipse(QPointF(12, 12), 10.5, 10.5);
    return Glyph{{}, disc.subtracted(strokeOutline(mark, 2.4))};
}

// An open arrow head with its tip at tip, pointing along direction (degrees,
// counter-clockwise from the right, as the arcs of QPainterPath count them).
QPainterPath arrowHead(const QPointF &tip, qreal direction, qreal size)
{
    // The two wings start from the direction opposite to the tip's and turn about 43 degrees (0.75
    // radians) to either side. The sine is negated because y grows downwards on screen. For a tip
    // at (12, 7.5) pointing up (90) with size 4, the wings end near (14.7, 10.4) and (9.3, 10.4).
    const qreal back = qDegreesToRadians(direction + 180);
    const auto wing = [&](qreal turn) { return tip + QPointF(std::cos(back + turn), -std::sin(back + turn)) * size; };
    return polyline({wing(0.75), tip, wing(-0.75)});
}

// An arc round centre from start through sweep degrees (negative: clockwise)
// with a head at its end that points the way it turns.
QPainterPath circlingArrow(const QPointF &centre, qreal radius, qreal start, qreal sweep)
{
    const QRectF box(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
    QPainterPath path;
    // arcMoveTo puts the pen at the start of the arc. Without it arcTo would first draw a line
    // from the path's current point, the origin.
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    const qreal end = start + sweep;
    // The head follows the circle's tangent, a quarter turn ahead of the end angle when turning
    // counter-clockwise and a quarter turn behind it when clockwise. From 40 with a sweep of -310
    // the arc ends at -270, the top, and the head points along -360, to the right.
    path.addPath(arrowHead(path.currentPosition(), sweep < 0 ? end - 90 : end + 90, 4.2));
    return path;
}

// Closing the path draws the slanted edge from (19, 8) back to (14, 3), which is the cut corner.
// Being closed, the outline can be stroked or filled.
QPainterPath documentOutline()
{
    QPainterPath p;
    p.moveTo(14, 3);
    p.lineTo(6.5, 3);
    p.quadTo(5, 3, 5, 4.5);
    p.lineTo(5, 19.5);
    p.quadTo(5, 21, 6.5, 21);
    p.lineTo(17.5, 21);
    p.quadTo(19, 21, 19, 19.5);
    p.lineTo(19, 8);
    p.closeSubpath();
    return p;
}

// The folded corner and the two lines of text inside the document's outline.
QPainterPath documentMarks()
{
    // The fold starts and ends on the two ends of the outline's slanted edge, so these points and
    // those in documentOutline have to move together.
    QPainterPath marks = polyline({{14, 3}, {14, 8}, {19, 8}});
    marks.addPath(polyline({{8.5, 12}, {15.5, 12}}));
    marks.addPath(polyline({{8.5, 15.5}, {15.5, 15.5}}));
    return marks;
}

// Closed and symmetrical about x = 12. One lock symbol strokes it and another fills it, so a
// change here shows in both.
QPainterPath shieldOutline()
{
    QPainterPath shield;
    shield.moveTo(12, 2.5);
    shield.lineTo(20, 5.5);
    shield.lineTo(20, 11);
    shield.cubicTo(20, 16, 16.5, 19.5, 12, 21.5);
    shield.cubicTo(7.5, 19.5, 4, 16, 4, 11);
    shield.lineTo(4, 5.5);
    shield.closeSubpath();
    return shield;
}

// Bars at the top and the bottom with arrows between them: pointing at the
// bars (expand) or away from them to the middle (compress).
QPainterPath verticalResize(bool expand)
{
    QPainterPath p = polyline({{4.5, 3.5}, {19.5, 3.5}});
    p.addPath(polyline({{4.5, 20.5}, {19.5, 20.5}}));
    // Expanding uses one shaft with a head at each end. Compressing uses two shafts that stop at y
    // = 10 and y = 14, so the heads face each other across a gap of 4.
    if (expand) {
        p.addPath(polyline({{12, 7.5}, {12, 16.5}}));
        p.addPath(arrowHead({12, 7.5}, 90, 4));
        p.addPath(arrowHead({12, 16.5}, -90, 4));
    } else {
        p.addPath(polyline({{12, 6.5}, {12, 10}}));
        p.addPath(arrowHead({12, 10}, -90, 3.6));
        p.addPath(polyline({{12, 17.5}, {12, 14}}));
        p.addPath(arrowHead({12, 14}, 90, 3.6));
    }
    return p;
}

using GlyphTable = std::vector<std::pair<QString, std::function<Glyph()>>>;

// Holds functions instead of finished glyphs, so listing or looking up names builds no path. A
// vector keeps the written order, which symbolNames returns. Names should be unique: a repeated
// one would be listed twice, and the later entry would be the one painted.
const GlyphTable &glyphTable()
{
    static const GlyphTable table = {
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
             // The line under the header runs from edge to edge of the frame, and the two rings
             // below it in the code cross the frame's top edge at y = 5.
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
        {"bell.slash",
         [] {
             QPainterPath p = bellBody();
             p.addPath(polyline({{10.3, 20.5}, {13.7, 20.5}}));
             // The slash is part of the same stroked path as the bell, so it takes the same colour
             // and thickness and leaves no gap where it crosses.
             p.addPath(polyline({{3.5, 3.5}, {20.5, 20.5}}));
             return Glyph{p, {}};
         }},
        {"bell.fill",
         [] {
             QPainterPath clapper;
             clapper.addRoundedRect(QRectF(9.8, 19.5, 4.4, 2.2), 1.1, 1.1);
             QPainterPath filled = bellBody();
             filled.addPath(clapper);
             // The body is both filled and stroked, so the bell grows slightly with the font
             // weight. Even the widest pen, 2.6, reaches only 1.3 below the base at y = 18, which
             // keeps it clear of the clapper starting at 19.5.
             return Glyph{bellBody(), filled};
         }},
        {"mic.fill",
         [] {
             QPainterPath capsule;
             capsule.addRoundedRect(QRectF(8.5, 2.5, 7, 12), 3.5, 3.5);
             QPainterPath stand;
             stand.moveTo(5.5, 11);
             // The cradle passes 3 units outside the capsule at the sides and below it. The widest
             // pen takes 1.3 of that, so the two stay apart at every weight.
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
             // Two rows of five keys. The columns start at 5.2 and the last ends at 18.8, which
             // centres them on x = 12, and the lower row ends at y = 13, above the long key drawn
             // as a line at 15.3.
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
             // The dot is centred on the last point of the curve, so moving one means moving the
             // other.
             tip.addEllipse(QPointF(21, 8), 2.5, 2.5);
             return Glyph{trace, tip};
         }},
        {"minus",
         [] {
             return Glyph{polyline({{4.5, 12}, {19.5, 12}}), {}};
         }},
        {"arrowtriangle.up.fill",
         [] {
             return Glyph{{}, roundedTriangle({{12, 4}, {21, 19}, {3, 19}})};
         }},
        {"arrowtriangle.down.fill",
         [] {
             return Glyph{{}, roundedTriangle({{3, 5}, {21, 5}, {12, 20}})};
         }},
        {"arrowtriangle.right.fill",
         [] {
             return Glyph{{}, roundedTriangle({{5, 3}, {20, 12}, {5, 21}})};
         }},
        {"arrow.2.circlepath",
         [] {
             // Two arcs chasing each other round, each ending in a head.
             QPainterPath p;
             // The arcs run counter-clockwise from 200 to 340 degrees and from 20 to 160, which
             // leaves two gaps of 40 degrees on the left and right.
             p.arcMoveTo(QRectF(4, 4, 16, 16), 200);
             p.arcTo(QRectF(4, 4, 16, 16), 200, 140);
             p.arcMoveTo(QRectF(4, 4, 16, 16), 20);
             p.arcTo(QRectF(4, 4, 16, 16), 20, 140);
             p.addPath(polyline({{17.2, 4.4}, {20.3, 7.3}, {21.2, 3.4}}));
             p.addPath(polyline({{6.8, 19.6}, {3.7, 16.7}, {2.8, 20.6}}));
             return Glyph{p, {}};
         }},
        {"arrow.turn.up.left",
         [] {
             QPainterPath p = polyline({{19, 19}, {19, 13}});
             // The polyline leaves its current point at (19, 13), so the bend and the long shaft
             // continue the same line and are joined to it without a break.
             p.cubicTo(19, 10.5, 17.5, 9, 15, 9);
             p.lineTo(5, 9);
             p.addPath(polyline({{9.5, 4.5}, {5, 9}, {9.5, 13.5}}));
             return Glyph{p, {}};
         }},
        {"square",
         [] {
             QPainterPath p;
             p.addRoundedRect(QRectF(4, 4, 16, 16), 3.5, 3.5);
             return Glyph{p, {}};
         }},
        {"checkmark.square",
         [] {
             QPainterPath p;
             p.addRoundedRect(QRectF(3.5, 3.5, 17, 17), 3.5, 3.5);
             p.addPath(polyline({{8, 12.3}, {11, 15.3}, {16.3, 8.8}}));
             return Glyph{p, {}};
         }},
        {"folder",
         [] {
             QPainterPath p;
             p.moveTo(2.5, 7);
             p.quadTo(2.5, 5, 4.5, 5);
             p.lineTo(9, 5);
             p.lineTo(11, 7);
             p.lineTo(19.5, 7);
             p.quadTo(21.5, 7, 21.5, 9);
             p.lineTo(21.5, 17.5);
             p.quadTo(21.5, 19.5, 19.5, 19.5);
             p.lineTo(4.5, 19.5);
             p.quadTo(2.5, 19.5, 2.5, 17.5);
             p.closeSubpath();
             return Glyph{p, {}};
         }},
        {"folder.fill",
         [] {
             // The same outline as "folder", filled instead of stroked. Both entries spell the
             // points out, so a change of shape belongs in both.
             QPainterPath p;
             p.moveTo(2.5, 7);
             p.quadTo(2.5, 5, 4.5, 5);
             p.lineTo(9, 5);
             p.lineTo(11, 7);
             p.lineTo(19.5, 7);
             p.quadTo(21.5, 7, 21.5, 9);
             p.lineTo(21.5, 17.5);
             p.quadTo(21.5, 19.5, 19.5, 19.5);
             p.lineTo(4.5, 19.5);
             p.quadTo(2.5, 19.5, 2.5, 17.5);
             p.closeSubpath();
             return Glyph{{}, p};
         }},
        {"doc.text",
         [] {
             QPainterPath p = documentOutline();
             p.addPath(documentMarks());
             return Glyph{p, {}};
         }},
        {"arrow.triangle.2.circlepath",
         [] {
             QPainterPath p;
             // A negative sweep runs clockwise. The arcs go from 160 down to 10 degrees and from
             // -20 down to -170, so a gap of 30 degrees is left beside each head.
             p.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 160);
             p.arcTo(QRectF(4.5, 4.5, 15, 15), 160, -150);
             p.arcMoveTo(QRectF(4.5, 4.5, 15, 15), -20);
             p.arcTo(QRectF(4.5, 4.5, 15, 15), -20, -150);
             QPainterPath heads = polyline({{16.8, 8.2}, {19.7, 9.4}, {20.8, 6.4}});
             heads.addPath(polyline({{7.2, 15.8}, {4.3, 14.6}, {3.2, 17.6}}));
             p.addPath(heads);
             return Glyph{p, {}};
         }},
        {"chart.bar.fill",
         [] {
             QPainterPath p;
             // Each bar's top and height add up to 20.5, so the three stand on one base line: 12 +
             // 8.5, 7 + 13.5 and 3.5 + 17.
             p.addRoundedRect(QRectF(3.5, 12, 4.5, 8.5), 1.2, 1.2);
             p.addRoundedRect(QRectF(9.75, 7, 4.5, 13.5), 1.2, 1.2);
             p.addRoundedRect(QRectF(16, 3.5, 4.5, 17), 1.2, 1.2);
             return Glyph{{}, p};
         }},
        {"chart.bar.xaxis",
         [] {
             QPainterPath bars;
             // These bars end at y = 18, above the axis at 20.5. They are filled while the axis is
             // stroked, so only the axis follows the font weight.
             bars.addRoundedRect(QRectF(5, 12, 3.4, 6), 1, 1);
             bars.addRoundedRect(QRectF(10.3, 5.5, 3.4, 12.5), 1, 1);
             bars.addRoundedRect(QRectF(15.6, 9, 3.4, 9), 1, 1);
             return Glyph{polyline({{3, 20.5}, {21, 20.5}}), bars};
         }},
        {"chart.pie.fill",
         [] {
             // Three quarters of a disc and the last quarter drawn a little apart.
             QPainterPath rest;
             // Each piece starts at the centre of its own circle, (11, 13) here and (13, 11) for
             // the slice. The slice is therefore shifted 2 right and 2 up, and that shift is the
             // gap.
             rest.moveTo(11, 13);
             rest.arcTo(QRectF(2, 4, 18, 18), 90, 270);
             rest.closeSubpath();
             QPainterPath slice;
             slice.moveTo(13, 11);
             slice.arcTo(QRectF(4, 2, 18, 18), 0, 90);
             slice.closeSubpath();
             return Glyph{{}, rest.united(slice)};
         }},
        {"clock.fill",
         [] {
             return discWithout(polyline({{12, 6.5}, {12, 12}, {15.5, 14.5}}));
         }},
        {"plus.circle.fill",
         [] {
             QPainterPath plus = polyline({{12, 7}, {12, 17}});
             plus.addPath(polyline({{7, 12}, {17, 12}}));
             return discWithout(plus);
         }},
        {"play.circle.fill",
         [] {
             QPainterPath disc;
             disc.addEllipse(QPointF(12, 12), 10.5, 10.5);
             // The triangle is closed and then united with its own stroke before it is cut out.
             // The stroke alone would remove only a band along the edge and leave a small triangle
             // standing inside.
             QPainterPath play = polyline({{9.5, 7.5}, {16.5, 12}, {9.5, 16.5}});
             play.closeSubpath();
             return Glyph{{}, disc.subtracted(play.united(strokeOutline(play, 1.2)))};
         }},
        {"tray.full.fill",
         [] {
             QPainterPath tray;
             tray.addRoundedRect(QRectF(3, 12.5, 18, 8.5), 2, 2);
             // The notch begins at 12.4, just above the tray's top edge at 12.5, so that
             // subtracting it opens the edge fully and leaves no thin line across.
             QPainterPath notch = polyline({{8, 12.4}, {9.5, 15.5}, {14.5, 15.5}, {16, 12.4}});
             notch.closeSubpath();
             QPainterPath papers = polyline({{6.5, 4}, {17.5, 4}});
             papers.addPath(polyline({{6.5, 7}, {17.5, 7}}));
             papers.addPath(polyline({{6.5, 10}, {17.5, 10}}));
             return Glyph{papers, tray.subtracted(notch)};
         }},
        {"flag.fill",
         [] {
             QPainterPath cloth;
             cloth.moveTo(5.5, 4);
             // The lower edge is the upper one moved down by 9 and drawn in the other direction,
             // which keeps the cloth equally high along the wave.
             cloth.cubicTo(9, 2, 12, 6, 19, 4);
             cloth.lineTo(19, 13);
             cloth.cubicTo(12, 15, 9, 11, 5.5, 13);
             cloth.closeSubpath();
             return Glyph{polyline({{5.5, 3}, {5.5, 21}}), cloth};
         }},
        {"trophy.fill",
         [] {
             QPainterPath cup;
             cup.moveTo(7, 3.5);
             cup.lineTo(17, 3.5);
             cup.lineTo(17, 9);
             cup.cubicTo(17, 12.5, 14.8, 15, 12, 15);
             cup.cubicTo(9.2, 15, 7, 12.5, 7, 9);
             cup.closeSubpath();
             cup.addRect(QRectF(11, 14.5, 2, 4));
             cup.addRoundedRect(QRectF(7.5, 18.5, 9, 2.5), 1, 1);
             QPainterPath handles;
             handles.moveTo(7, 5.5);
             // The handles start on the side of the cup and come back to it lower down, so their
             // round line ends merge with the filled body.
             handles.cubicTo(3.5, 5.5, 3.5, 11, 7.5, 11);
             handles.moveTo(17, 5.5);
             handles.cubicTo(20.5, 5.5, 20.5, 11, 16.5, 11);
             return Glyph{handles, cup};
         }},
        {"checklist",
         [] {
             QPainterPath p;
             for (qreal y : {6.0, 12.0, 18.0}) {
                 p.addPath(polyline({{3.5, y}, {5, y + 1.5}, {7.5, y - 1.5}}));
                 p.addPath(polyline({{10.5, y}, {20.5, y}}));
             }
             return Glyph{p, {}};
         }},
        {"hourglass",
         [] {
             QPainterPath p = polyline({{6, 3.5}, {18, 3.5}});
             p.addPath(polyline({{6, 20.5}, {18, 20.5}}));
             // Both sides pass through (12, 12), where they meet as the narrow neck.
             p.addPath(polyline({{7.5, 3.5}, {7.5, 6.5}, {12, 12}, {7.5, 17.5}, {7.5, 20.5}}));
             p.addPath(polyline({{16.5, 3.5}, {16.5, 6.5}, {12, 12}, {16.5, 17.5}, {16.5, 20.5}}));
             return Glyph{p, {}};
         }},
        {"timer",
         [] {
             QPainterPath p;
             // The face is centred at y = 13, one unit low, to make room for the button. Its rim
             // reaches up to 13 - 8 = 5, exactly where the short stem ends.
             p.addEllipse(QPointF(12, 13), 8, 8);
             p.addPath(polyline({{12, 13}, {15, 9.5}}));
             p.addPath(polyline({{10, 2.8}, {14, 2.8}}));
             p.addPath(polyline({{12, 2.8}, {12, 5}}));
             return Glyph{p, {}};
         }},
        {"bolt.fill",
         [] {
             QPainterPath p;
             // The second three points are the first three turned by half a circle about (12, 12):
             // (13.5, 2.5) becomes (10.5, 21.5). Keeping that pairing keeps the bolt balanced.
             p.moveTo(13.5, 2.5);
             p.lineTo(5, 13.5);
             p.lineTo(11.5, 13.5);
             p.lineTo(10.5, 21.5);
             p.lineTo(19, 10.5);
             p.lineTo(12.5, 10.5);
             p.closeSubpath();
             return Glyph{{}, p};
         }},
        {"list.bullet",
         [] {
             QPainterPath lines = polyline({{9, 6.5}, {20.5, 6.5}});
             lines.addPath(polyline({{9, 12}, {20.5, 12}}));
             lines.addPath(polyline({{9, 17.5}, {20.5, 17.5}}));
             QPainterPath dots;
             // The dots use the same three heights as the lines, so the two lists of values have
             // to stay in step.
             for (qreal y : {6.5, 12.0, 17.5})
                 dots.addEllipse(QPointF(4.5, y), 1.5, 1.5);
             return Glyph{lines, dots};
         }},
        {"line.3.horizontal",
         [] {
             QPainterPath p = polyline({{4, 7}, {20, 7}});
             p.addPath(polyline({{4, 12}, {20, 12}}));
             p.addPath(polyline({{4, 17}, {20, 17}}));
             return Glyph{p, {}};
         }},
        {"stop.fill",
         [] {
             QPainterPath p;
             p.addRoundedRect(QRectF(5, 5, 14, 14), 2.5, 2.5);
             return Glyph{{}, p};
         }},
        {"play.fill",
         [] {
             QPainterPath p;
             p.moveTo(7, 4.5);
             p.lineTo(19.5, 12);
             p.lineTo(7, 19.5);
             p.closeSubpath();
             // The stroke rounds the corners and makes the triangle 0.75 larger on every side.
             return Glyph{{}, p.united(strokeOutline(p, 1.5))};
         }},
        {"star.fill",
         [] {
             QPainterPath p;
             for (int i = 0; i < 10; ++i) {
                 // Ten points 36 degrees apart, starting straight up. Even ones are tips at radius
                 // 10 and odd ones inner corners at 4.2, so i = 0 gives the top tip at (12, 2.6).
                 const qreal angle = -M_PI / 2 + i * M_PI / 5;
                 const qreal r = i % 2 == 0 ? 10 : 4.2;
                 const QPointF point(12 + std::cos(angle) * r, 12.6 + std::sin(angle) * r);
                 if (i == 0)
                     p.moveTo(point);
                 else
                     p.lineTo(point);
             }
             p.closeSubpath();
             return Glyph{{}, p.united(strokeOutline(p, 1.2))};
         }},
        {"exclamationmark.triangle",
         [] {
             QPainterPath p = triangle();
             // The stem and the outline thicken with the font weight, while the filled dot below
             // keeps its radius of 1.1.
             p.addPath(polyline({{12, 9.5}, {12, 14}}));
             QPainterPath dot;
             dot.addEllipse(QPointF(12, 17), 1.1, 1.1);
             return Glyph{p, dot};
         }},
        {"target",
         [] {
             QPainterPath p;
             p.addEllipse(QPointF(12, 12), 9, 9);
             p.addEllipse(QPointF(12, 12), 5.5, 5.5);
             QPainterPath centre;
             centre.addEllipse(QPointF(12, 12), 2, 2);
             return Glyph{p, centre};
         }},
        {"pencil.and.outline",
         [] {
             QPainterPath p;
             p.moveTo(15.5, 4);
             p.lineTo(19.5, 8);
             p.lineTo(9, 18.5);
             p.lineTo(4.5, 19.5);
             p.lineTo(5.5, 15);
             p.closeSubpath();
             p.addPath(polyline({{13.5, 6}, {17.5, 10}}));
             p.addPath(polyline({{12, 21}, {20, 21}}));
             return Glyph{p, {}};
         }},
        {"pencil",
         [] {
             QPainterPath p;
             p.moveTo(15.5, 4);
             p.lineTo(20, 8.5);
             p.lineTo(9, 19.5);
             p.lineTo(4, 20);
             p.lineTo(4.5, 15);
             p.closeSubpath();
             p.addPath(polyline({{13.5, 6}, {18, 10.5}}));
             return Glyph{p, {}};
         }},
        {"trash",
         [] {
             QPainterPath p = polyline({{3.5, 6.5}, {20.5, 6.5}});
             p.addPath(polyline({{9, 6.5}, {9, 3.5}, {15, 3.5}, {15, 6.5}}));
             p.addPath(polyline({{5.5, 6.5}, {6.8, 20.5}, {17.2, 20.5}, {18.5, 6.5}}));
             p.addPath(polyline({{10, 10.5}, {10, 16.5}}));
             p.addPath(polyline({{14, 10.5}, {14, 16.5}}));
             return Glyph{p, {}};
         }},
        {"lightbulb.fill",
         [] {
             // The glass is closed across its neck at y = 16. The two bars of the base start at
             // 17.2 and 20, which leaves thin gaps that read as the thread.
             QPainterPath bulb;
             bulb.moveTo(9, 16);
             bulb.cubicTo(9, 13.5, 5.5, 12, 5.5, 8.8);
             bulb.cubicTo(5.5, 5.2, 8.4, 2.5, 12, 2.5);
             bulb.cubicTo(15.6, 2.5, 18.5, 5.2, 18.5, 8.8);
             bulb.cubicTo(18.5, 12, 15, 13.5, 15, 16);
             bulb.closeSubpath();
             bulb.addRoundedRect(QRectF(9, 17.2, 6, 1.8), 0.9, 0.9);
             bulb.addRoundedRect(QRectF(9.8, 20, 4.4, 1.8), 0.9, 0.9);
             return Glyph{{}, bulb};
         }},
        {"sparkles",
         [] {
             // The stars are only collected in one path and not united. They must not overlap,
             // since the odd-even fill would leave a hole where two of them met.
             QPainterPath p = star(QPointF(10, 13), 8);
             p.addPath(star(QPointF(18.5, 5.5), 3.5));
             p.addPath(star(QPointF(19, 18), 2.5));
             return Glyph{{}, p};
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
        {"checkmark.circle.fill",
         [] {
             return discWithout(polyline({{7.5, 12.3}, {10.7, 15.5}, {16.5, 8.5}}));
         }},
        {"xmark.circle.fill",
         [] {
             QPainterPath cross = polyline({{8.5, 8.5}, {15.5, 15.5}});
             cross.addPath(polyline({{15.5, 8.5}, {8.5, 15.5}}));
             return discWithout(cross);
         }},
        {"g.circle.fill",
         [] {
             // The letter: most of a ring, closed by its bar.
             QPainterPath letter;
             // The ring runs counter-clockwise from 45 to 330 degrees, which leaves it open at the
             // upper right. The line then goes on to the ring's right edge at (17, 12) and turns
             // in along the bar.
             letter.arcMoveTo(QRectF(7, 7, 10, 10), 45);
             letter.arcTo(QRectF(7, 7, 10, 10), 45, 285);
             letter.lineTo(17, 12);
             letter.lineTo(12.5, 12);
             return discWithout(letter);
         }},
        {"envelope.badge.fill",
         [] {
             QPainterPath letter;
             letter.addRoundedRect(QRectF(2, 6, 17, 13), 2.5, 2.5);
             QPainterPath flap = polyline({{3, 7.5}, {10.5, 13.5}, {18, 7.5}});
             QPainterPath badge;
             badge.addEllipse(QPointF(19, 6), 4.2, 4.2);
             // The badge stands clear of the envelope by a thin gap.
             QPainterPath gap;
             gap.addEllipse(QPointF(19, 6), 5.6, 5.6);
             // The order matters: the wider circle is cut from the envelope first and the badge
             // added after it, or the badge would be cut away too. The radii 5.6 and 4.2 leave a
             // gap of 1.4.
             return Glyph{{}, letter.subtracted(strokeOutline(flap, 1.6)).subtracted(gap).united(badge)};
         }},
        {"arrow.down.circle.fill",
         [] {
             QPainterPath arrow = polyline({{12, 7}, {12, 16.5}});
             arrow.addPath(polyline({{7.5, 12.5}, {12, 17}, {16.5, 12.5}}));
             QPainterPath disc;
             disc.addEllipse(QPointF(12, 12), 10.5, 10.5);
             return Glyph{{}, disc.subtracted(strokeOutline(arrow, 2.4))};
         }},
        {"arrow.right",
         [] {
             QPainterPath arrow = polyline({{4, 12}, {19.5, 12}});
             arrow.addPath(polyline({{13.5, 6}, {19.5, 12}, {13.5, 18}}));
             return Glyph{arrow, {}};
         }},
        {"clock",
         [] {
             QPainterPath face;
             face.addEllipse(QPointF(12, 12), 9, 9);
             face.addPath(polyline({{12, 7}, {12, 12}, {15.5, 14}}));
             return Glyph{face, {}};
         }},
        {"exclamationmark.circle.fill",
         [] {
             QPainterPath mark = polyline({{12, 6.5}, {12, 13}});
             QPainterPath dot;
             dot.addEllipse(QPointF(12, 17), 1.5, 1.5);
             QPainterPath disc;
             disc.addEllipse(QPointF(12, 12), 10.5, 10.5);
             // The stem is a line and has to be widened before it can be cut, while the dot is an
             // area already. The stem's round end reaches 13 + 1.3 = 14.3 and the dot begins at
             // 15.5, so they stay apart.
             return Glyph{{}, disc.subtracted(strokeOutline(mark, 2.6)).subtracted(dot)};
         }},
        {"exclamationmark.triangle.fill",
         [] {
             QPainterPath mark = polyline({{12, 9}, {12, 14.5}});
             QPainterPath dot;
             dot.addEllipse(QPointF(12, 18), 1.4, 1.4);
             // Inside this entry the local name hides the triangle() function, whose shape is
             // smaller.
             QPainterPath triangle = polyline({{12, 3}, {22, 20.5}, {2, 20.5}});
             triangle.closeSubpath();
             // Rounded corners: the outline's own round joins.
             QPainterPath rounded = triangle.united(strokeOutline(triangle, 2.5));
             return Glyph{{}, rounded.subtracted(strokeOutline(mark, 2.4)).subtracted(dot)};
         }},
        {"circle",
         [] {
             QPainterPath ring;
             ring.addEllipse(QPointF(12, 12), 9.5, 9.5);
             return Glyph{ring, {}};
         }},
        {"waveform",
         [] {
             QPainterPath bars;
             // Each bar is centred on y = 12, so a height of 4 runs from 10 to 14. The loop's
             // count of 6 has to match the number of heights.
             const qreal heights[] = {4, 10, 16, 8, 12, 6};
             for (int i = 0; i < 6; ++i) {
                 const qreal x = 4.5 + i * 3;
                 bars.addPath(polyline({{x, 12 - heights[i] / 2}, {x, 12 + heights[i] / 2}}));
             }
             return Glyph{bars, {}};
         }},
        {"clock.badge.checkmark",
         [] {
             QPainterPath face;
             face.addEllipse(QPointF(10.5, 12), 8, 8);
             face.addPath(polyline({{10.5, 7.5}, {10.5, 12}, {13.5, 13.5}}));
             QPainterPath badge;
             badge.addEllipse(QPointF(18.5, 18), 4.5, 4.5);
             return Glyph{face, badge.subtracted(strokeOutline(polyline({{16.5, 18}, {18, 19.5}, {20.5, 16.5}}), 1.4))};
         }},
        {"rectangle.portrait.and.arrow.right",
         [] {
             // The frame is open on its right side between y = 8 and y = 16, and the arrow leaves
             // through that opening.
             QPainterPath door = polyline({{13, 8}, {13, 4}, {4, 4}, {4, 20}, {13, 20}, {13, 16}});
             door.addPath(polyline({{9, 12}, {21, 12}}));
             door.addPath(polyline({{17.5, 8.5}, {21, 12}, {17.5, 15.5}}));
             return Glyph{door, {}};
         }},
        {"bell.badge.fill",
         [] {
             QPainterPath clapper;
             clapper.addRoundedRect(QRectF(9.8, 19.5, 4.4, 2.2), 1.1, 1.1);
             QPainterPath filled = bellBody();
             filled.addPath(clapper);
             QPainterPath badge;
             badge.addEllipse(QPointF(18.5, 5.5), 3.5, 3.5);
             // The badge overlaps the bell's shoulder, and uniting them keeps that overlap filled.
             // Unlike "bell.fill", nothing here is stroked, so the font weight has no effect.
             return Glyph{{}, filled.united(badge)};
         }},
        {"lock.shield",
         [] {
             QPainterPath shield = shieldOutline();
             QPainterPath lock;
             lock.addRoundedRect(QRectF(9, 11, 6, 5), 1, 1);
             // The shackle is open at the bottom and both its ends rest on the top edge of the
             // lock's body at y = 11.
             lock.addPath(polyline({{10.2, 11}, {10.2, 9.5}, {13.8, 9.5}, {13.8, 11}}));
             shield.addPath(lock);
             return Glyph{shield, {}};
         }},
        {"gear",
         [] {
             return Glyph{{}, gear()};
         }},
        {"hand.point.up.braille.fill",
         [] {
             QPainterPath hand;
             hand.addRoundedRect(QRectF(10, 3, 4, 11), 2, 2);
             hand.addRoundedRect(QRectF(7, 10, 12, 11), 4, 4);
             QPainterPath dots;
             for (const QPointF c : {QPointF(4, 5), QPointF(4, 9), QPointF(20, 5), QPointF(20, 9)})
                 dots.addEllipse(c, 1.3, 1.3);
             // The finger and the palm overlap between y = 10 and y = 14. simplified() merges them
             // into one outline, without which the odd-even rule would leave that part empty.
             return Glyph{{}, hand.simplified().united(dots)};
         }},
        {"hand.draw.fill",
         [] {
             QPainterPath trace(QPointF(3, 18));
             // The same curve as in "hand.draw", turned into an area of fixed width so that it can
             // be merged with the larger fingertip.
             trace.cubicTo(QPointF(9, 2), QPointF(15, 24), QPointF(21, 8));
             QPainterPath tip;
             tip.addEllipse(QPointF(21, 8), 3, 3);
             return Glyph{{}, strokeOutline(trace, 2.6).united(tip)};
         }},
        {"globe",
         [] {
             QPainterPath globe;
             globe.addEllipse(QPointF(12, 12), 9, 9);
             globe.addEllipse(QPointF(12, 12), 4, 9);
             globe.addPath(polyline({{3, 12}, {21, 12}}));
             // The two outer parallels end just inside the rim: at 4.5 from the centre line the
             // circle reaches from about 4.2 to 19.8, and the lines run from 4.5 to 19.5.
             globe.addPath(polyline({{4.5, 7.5}, {19.5, 7.5}}));
             globe.addPath(polyline({{4.5, 16.5}, {19.5, 16.5}}));
             return Glyph{globe, {}};
         }},
        {"bubble.left.and.bubble.right.fill",
         [] {
             QPainterPath back;
             back.addRoundedRect(QRectF(9, 3, 13, 10), 4, 4);
             QPainterPath front;
             front.addRoundedRect(QRectF(2, 9, 13, 10), 4, 4);
             front.addPath(roundedTriangle({{4, 17}, {8, 18}, {3.5, 21.5}}));
             // Half of the 3-unit stroke lies outside the front bubble, so 1.5 is cleared from the
             // back one around it. The front is added last because the stroke also covers its
             // edge.
             return Glyph{{}, back.subtracted(strokeOutline(front, 3)).united(front)};
         }},
        {"person.fill",
         [] {
             QPainterPath person;
             person.addEllipse(QPointF(12, 7.5), 4.3, 4.3);
             QPainterPath body;
             // The shoulders rise to y = 13.5, or 12.7 once the stroke is added, and the head ends
             // at 7.5 + 4.3 = 11.8. The small gap between keeps the two parts distinct.
             body.moveTo(4.5, 20);
             body.cubicTo(4.5, 15.8, 7.8, 13.5, 12, 13.5);
             body.cubicTo(16.2, 13.5, 19.5, 15.8, 19.5, 20);
             body.closeSubpath();
             // Round ends, as the system's figure has.
             return Glyph{{}, person.united(body.united(strokeOutline(body, 1.6)))};
         }},
        {"envelope.fill",
         [] {
             QPainterPath letter;
             letter.addRoundedRect(QRectF(2.5, 5, 19, 14), 2.5, 2.5);
             const QPainterPath flap = polyline({{3.5, 6.5}, {12, 13}, {20.5, 6.5}});
             return Glyph{{}, letter.subtracted(strokeOutline(flap, 1.6))};
         }},
        {"key.fill",
         [] {
             // A bow with its hole, a blade and two wards, lying on its side.
             QPainterPath bow;
             bow.addEllipse(QPointF(7, 12), 4.8, 4.8);
             QPainterPath hole;
             hole.addEllipse(QPointF(5.7, 12), 1.6, 1.6);
             QPainterPath blade;
             blade.addRoundedRect(QRectF(10.5, 10.6, 11, 2.8), 1.4, 1.4);
             blade.addRoundedRect(QRectF(15.2, 12.4, 2.2, 4.1), 0.8, 0.8);
             blade.addRoundedRect(QRectF(18.6, 12.4, 2.2, 3.1), 0.8, 0.8);
             // The blade starts at x = 10.5, inside the bow that reaches 11.8, so the union makes
             // one piece. The hole is cut last, out of the finished key.
             return Glyph{{}, bow.united(blade).subtracted(hole)};
         }},
        {"lock.shield.fill",
         [] {
             // The lock is cut out of the shield: its body whole, its shackle as a line.
             QPainterPath lock;
             lock.addRoundedRect(QRectF(8.8, 10.8, 6.4, 5.2), 1, 1);
             const QPainterPath shackle = polyline({{10.3, 11}, {10.3, 9.2}, {13.7, 9.2}, {13.7, 11}});
             QPainterPath shield = shieldOutline();
             // Uniting the shield with its own stroke rounds the corners and grows it by 0.75.
             // This comes before the lock is cut, so the opening keeps its exact size.
             shield = shield.united(strokeOutline(shield, 1.5));
             return Glyph{{}, shield.subtracted(lock).subtracted(strokeOutline(shackle, 1.5))};
         }},
        {"clock.arrow.circlepath",
         [] {
             // The face's rim turns back round as an arrow, with the hands inside.
             QPainterPath p = circlingArrow(QPointF(12.5, 12), 8.5, 205, 310);
             p.addPath(polyline({{12.5, 7.5}, {12.5, 12}, {15.5, 14}}));
             return Glyph{p, {}};
         }},
        {"arrow.clockwise",
         [] {
             return Glyph{circlingArrow(QPointF(12, 12.5), 8, 40, -310), {}};
         }},
        {"arrow.down.circle",
         [] {
             QPainterPath p;
             p.addEllipse(QPointF(12, 12), 9.5, 9.5);
             p.addPath(polyline({{12, 7}, {12, 16.5}}));
             p.addPath(arrowHead({12, 16.5}, -90, 4.5));
             return Glyph{p, {}};
         }},
        {"antenna.radiowaves.left.and.right",
         [] {
             // The mast, and two waves either side of its tip.
             QPainterPath p = polyline({{12, 11.5}, {12, 21}});
             // Both waves are centred on (12, 9), the middle of the tip. Each side spans 80
             // degrees, from -40 to 40 on the right and from 140 to 220 on the left.
             for (const qreal radius : {4.5, 8.5}) {
                 const QRectF box(12 - radius, 9 - radius, radius * 2, radius * 2);
                 p.arcMoveTo(box, -40);
                 p.arcTo(box, -40, 80);
                 p.arcMoveTo(box, 140);
                 p.arcTo(box, 140, 80);
             }
             QPainterPath tip;
             tip.addEllipse(QPointF(12, 9), 2, 2);
             return Glyph{p, tip};
         }},
        {"paperplane.fill",
         [] {
             QPainterPath plane = polyline({{21, 3}, {2.5, 10.5}, {9.8, 14.2}, {13.5, 21.5}});
             plane.closeSubpath();
             plane = plane.united(strokeOutline(plane, 1.4));
             // The fold from the nose to where the wings meet.
             const QPainterPath fold = polyline({{20.2, 3.8}, {9.8, 14.2}});
             return Glyph{{}, plane.subtracted(strokeOutline(fold, 1.3))};
         }},
        {"app.badge.checkmark",
         [] {
             // The app's tile stops short of the badge on its corner.
             QPainterPath tile;
             tile.moveTo(12.5, 6);
             tile.lineTo(6.5, 6);
             tile.quadTo(3.5, 6, 3.5, 9);
             tile.lineTo(3.5, 18);
             tile.quadTo(3.5, 21, 6.5, 21);
             tile.lineTo(15.5, 21);
             tile.quadTo(18.5, 21, 18.5, 18);
             // The path has to stay open here. Closing it would draw a line from (18.5, 12) to
             // (12.5, 6), straight through the badge.
             tile.lineTo(18.5, 12);
             QPainterPath badge;
             badge.addEllipse(QPointF(18, 6.5), 4.8, 4.8);
             const QPainterPath tick = polyline({{15.8, 6.6}, {17.4, 8.2}, {20.2, 4.9}});
             return Glyph{tile, badge.subtracted(strokeOutline(tick, 1.4))};
         }},
        {"doc.text.fill",
         [] {
             // Cuts out the same fold and text lines that "doc.text" strokes, at a fixed width of
             // 1.5.
             return Glyph{{}, documentOutline().subtracted(strokeOutline(documentMarks(), 1.5))};
         }},
        {"message.fill",
         [] {
             QPainterPath bubble;
             bubble.addEllipse(QPointF(12, 11), 9.5, 8);
             // The tail curls out of the bubble's lower left.
             QPainterPath tail;
             tail.moveTo(5.5, 14.5);
             tail.quadTo(5.8, 18.8, 3.2, 21);
             tail.quadTo(8.2, 20.8, 11, 18);
             tail.closeSubpath();
             return Glyph{{}, bubble.united(tail)};
         }},
        {"gamecontroller.fill",
         [] {
             QPainterPath pad;
             pad.addRoundedRect(QRectF(2.5, 6.5, 19, 10), 5, 5);
             QPainterPath grips;
             grips.addEllipse(QPointF(6.3, 15.8), 3.7, 3.7);
             grips.addEllipse(QPointF(17.7, 15.8), 3.7, 3.7);
             // The grips are merged with the pad before anything is cut, so the cross and the
             // buttons are holes in the complete body.
             pad = pad.united(grips);
             QPainterPath cross = polyline({{5.2, 11}, {9.8, 11}});
             cross.addPath(polyline({{7.5, 8.7}, {7.5, 13.3}}));
             QPainterPath buttons;
             buttons.addEllipse(QPointF(15.6, 9.9), 1.2, 1.2);
             buttons.addEllipse(QPointF(18, 12.1), 1.2, 1.2);
             return Glyph{{}, pad.subtracted(strokeOutline(cross, 1.5)).subtracted(buttons)};
         }},
        {"play.tv.fill",
         [] {
             QPainterPath screen;
             screen.addRoundedRect(QRectF(2.5, 4, 19, 13), 2.5, 2.5);
             QPainterPath play = polyline({{10, 7.5}, {15, 10.5}, {10, 13.5}});
             play.closeSubpath();
             // Only the stand is stroked and thickens with the font weight. The screen and the
             // triangle cut from it stay as they are.
             return Glyph{polyline({{8, 20.5}, {16, 20.5}}), screen.subtracted(play.united(strokeOutline(play, 1)))};
         }},
        {"wrench.and.screwdriver.fill",
         [] {
             // The screwdriver from the top left, its handle at the bottom right;
             // the wrench across it, its open jaw at the top right.
             QPainterPath driver = strokeOutline(polyline({{4.5, 4.5}, {13, 13}}), 2);
             driver.addPath(strokeOutline(polyline({{14.5, 14.5}, {19, 19}}), 4.4));
             QPainterPath wrench = strokeOutline(polyline({{5, 19}, {15, 9}}), 3);
             QPainterPath jaw;
             jaw.addEllipse(QPointF(16.5, 7.5), 4.2, 4.2);
             QPainterPath opening;
             opening.addRect(QRectF(-1.1, -5, 2.2, 5.5));
             // QTransform applies the last call first, so the slot is turned about the origin and
             // then moved to the jaw's centre. Its far end at (0, -5) lands near (20, 4), up and
             // to the right. At 5 units it reaches past the jaw's radius of 4.2, which leaves the
             // jaw open.
             opening = QTransform().translate(16.5, 7.5).rotate(45).map(opening);
             wrench = wrench.united(jaw).subtracted(opening);
             // A thin gap keeps the two apart where they cross.
             return Glyph{{}, driver.subtracted(strokeOutline(wrench, 1.6)).united(wrench)};
         }},
        {"square.grid.2x2.fill",
         [] {
             // Tiles of 7.5 starting at 3.5 and 13 end at 11 and 20.5, so they lie 2 apart and the
             // group is centred in the design box.
             QPainterPath p;
             for (const qreal x : {3.5, 13.0})
                 for (const qreal y : {3.5, 13.0})
                     p.addRoundedRect(QRectF(x, y, 7.5, 7.5), 2, 2);
             return Glyph{{}, p};
         }},
        {"rectangle.expand.vertical",
         [] {
             return Glyph{verticalResize(true), {}};
         }},
        {"rectangle.compress.vertical",
         [] {
             return Glyph{verticalResize(false), {}};
         }},
    };
    return table;
}

// The table again, keyed by name, so that a lookup does not walk the list. It is filled on first
// use and not changed after, so iterators into it stay valid.
const QHash<QString, std::function<Glyph()>> &glyphs()
{
    static const QHash<QString, std::function<Glyph()>> byName = [] {
        QHash<QString, std::function<Glyph()>> hash;
        for (const auto &[name, make] : glyphTable())
            hash.insert(name, make);
        return hash;
    }();
    return byName;
}

void logUnknownSymbol(const QString &name)
{
    logLine(QStringLiteral("⚠️"), QStringLiteral("Symbols"),
            QStringLiteral("No glyph for \"%1\" - painted as a circle").arg(escapedForLog(name)));
}

// Holds the current report in a static made on first use, starting with the one that logs. It
// returns a reference so that setUnknownSymbolReport can replace the report in place.
UnknownSymbolReport &unknownSymbolReport()
{
    static UnknownSymbolReport report = logUnknownSymbol;
    return report;
}

// Tests from the heaviest weight down, so a weight between two named ones takes the width of the
// lower one. The widths are design units and shrink with the symbol: in a 12-point box a regular
// line of 1.7 comes out 0.85 wide.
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

// Looks up the name only. It builds no glyph and an unknown name is not reported.
bool isKnownSymbol(const QString &name)
{
    return glyphs().contains(name);
}

// Reads the table and not the hash, whose order is unspecified, so the names come out in the order
// they are written above.
QStringList symbolNames()
{
    QStringList names;
    for (const auto &entry : glyphTable())
        names.append(entry.first);
    return names;
}

UnknownSymbolReport setUnknownSymbolReport(UnknownSymbolReport report)
{
    // Returns the report that was in place, so a caller can put it back later. An empty function
    // selects the logging one, which keeps the stored report callable at all times. Names already
    // painted as circles are not reported again to the new one.
    return std::exchange(unknownSymbolReport(), report ? std::move(report) : logUnknownSymbol);
}

void paintSymbol(QPainter &painter, const QString &name, const QRectF &box, const QColor &color, QFont::Weight weight)
{
    // The symbol keeps its square shape in a box of any proportions: the shorter side sets its
    // size, and it is centred along the longer one.
    const qreal side = qMin(box.width(), box.height());
    // An empty box returns before the lookup, so an unknown name is not reported until it is
    // painted at a real size.
    if (side <= 0)
        return;
    // A glyph's paths are built once: some need path arithmetic, and lists paint
    // the same few symbols on every row.
    static QHash<QString, Glyph> built;
    auto found = built.constFind(name);
    if (found == built.cend()) {
        Glyph made;
        if (const auto it = glyphs().constFind(name); it != glyphs().constEnd()) {
            made = (*it)();
        } else {
            // Reported once: the circle is kept for the name from then on.
            made.stroked.addEllipse(QPointF(12, 12), 7, 7);
            // The report runs before the circle is kept, so it must not itself paint the symbol it
            // is being told about.
            unknownSymbolReport()(name);
        }
        // The earlier search left found at the end of the hash, so it is set to the new entry
        // before it is read below.
        found = built.insert(name, made);
    }
    const Glyph &glyph = *found;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // These steps act on the glyph in reverse order: the centre (12, 12) moves to the origin, the
    // drawing is scaled, and it is then placed on the centre of the box. In a box of 48 by 24 at
    // the origin, the scale is 1 and the glyph's centre lands at (24, 12).
    painter.translate(box.center());
    painter.scale(side / designSize, side / designSize);
    painter.translate(-designSize / 2, -designSize / 2);
    if (!glyph.filled.isEmpty())
        painter.fillPath(glyph.filled, color);
    if (!glyph.stroked.isEmpty()) {
        // The pen is scaled along with the painter, so lines keep their proportion to the symbol
        // at every size. Round caps and joins give the open lines of the table their soft ends and
        // corners.
        QPen pen(color, strokeWidth(weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(glyph.stroked, pen);
    }
    painter.restore();
}

} // namespace wenu
