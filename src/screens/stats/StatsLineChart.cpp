/*
 * Paints values as a smooth curve that draws in from the left. setData on a visible chart, or
 * showEvent, starts the draw-in when the data's animation key differs from the last one drawn;
 * after a delay m_progress runs from 0 to 1. Its changes reach followProgress, which fades in the
 * points whose threshold is passed. paintEvent works out the geometry from the data and the
 * current width and only reads the animated values.
 */
#include "screens/stats/StatsLineChart.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "screens/stats/StatsLook.h"
#include "screens/stats/logic/ChartGeometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wenu {

namespace {

using namespace std::chrono_literals;

constexpr qreal scaleColumn = 28;
// From a point up to the middle of its value. For a point on the plot's top edge that middle lies
// at 22 - 12 = 10, which leaves 10 for the upper half of the text.
constexpr qreal valueLift = 12;
constexpr qreal dotSide = 6;
constexpr qreal labelDrop = 8;

QFont valueFont()
{
    return theme::font(8, QFont::Medium);
}

QFont scaleFont()
{
    return theme::font(9);
}

QPainterPath smoothPath(const QList<QPointF> &points)
{
    QPainterPath path;
    const QList<chart::CurveSegment> segments = chart::smoothSegments(points);
    // No segments give an empty path, which paintEvent takes as no fill and no line.
    if (segments.isEmpty())
        return path;
    path.moveTo(points.front());
    for (const chart::CurveSegment &segment : segments)
        path.cubicTo(segment.control1, segment.control2, segment.end);
    return path;
}

// The start of path up to share of its length, as a polyline.
QPainterPath trimmed(const QPainterPath &path, qreal share)
{
    if (share >= 1)
        return path;
    QPainterPath part;
    if (share <= 0 || path.isEmpty())
        return part;
    // Flattened to straight steps, the curve's length is a plain sum. smoothPath moves only once,
    // so the first polygon holds the whole curve.
    const QPolygonF line = path.toSubpathPolygons().value(0);
    qreal total = 0;
    for (qsizetype i = 1; i < line.size(); ++i)
        total += QLineF(line[i - 1], line[i]).length();
    qreal left = total * share;
    part.moveTo(line.value(0));
    for (qsizetype i = 1; i < line.size() && left > 0; ++i) {
        const QLineF step(line[i - 1], line[i]);
        // With steps of 10 and 30 and a share of 0.5, left starts at 20: the first step goes in
        // whole and leaves 10, and the second is cut at 10 / 30 of its length. As left is above 0
        // here, the division never has a zero length under it.
        if (step.length() >= left) {
            part.lineTo(step.pointAt(left / step.length()));
            break;
        }
        part.lineTo(line[i]);
        left -= step.length();
    }
    return part;
}

} // namespace

StatsLineChart::StatsLineChart(QWidget *parent)
    : QWidget(parent)
    , m_progress(new AnimatedValue(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(chartHeight + headroom);
    setAccessibleRole(this, QAccessible::Chart);
    setAccessibleName(QStringLiteral("Chart"));
    connect(m_progress, &AnimatedValue::valueChanged, this, [this] { followProgress(); });
}

void StatsLineChart::setData(const StatsChartData &data)
{
    const bool countChanged = data.values.size() != m_data.values.size();
    m_data = data;
    // Each value has its own fade. With the same count the fades are kept, so points already
    // showing stay visible when only the values change. The list must match the data before
    // startDrawIn or followProgress goes through it.
    if (countChanged) {
        qDeleteAll(m_pointOpacities);
        m_pointOpacities.clear();
        for (qsizetype i = 0; i < m_data.values.size(); ++i)
            m_pointOpacities.append(new AnimatedValue(this));
    }
    describe();
    // A hidden chart leaves its new key undrawn, so that the draw-in waits for showEvent and is
    // seen.
    if (isVisible() && m_data.animationKey != m_drawnKey)
        startDrawIn();
    else
        followProgress();
    update();
}

qreal StatsLineChart::drawProgress() const
{
    return m_progress->value();
}

qreal StatsLineChart::pointOpacity(int index) const
{
    // An index past the end reads as 0; it must not be negative.
    return index < m_pointOpacities.size() ? m_pointOpacities[index]->value() : 0;
}

QSize StatsLineChart::sizeHint() const
{
    return {260, chartHeight + headroom};
}

void StatsLineChart::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_data.animationKey != m_drawnKey)
        startDrawIn();
}

void StatsLineChart::startDrawIn()
{
    // Noted before the delay, so another setData or show with this key does not start the draw-in
    // over.
    m_drawnKey = m_data.animationKey;
    // A start still waiting from an earlier key must not fire into this draw-in.
    if (m_delay)
        m_delay->cancel();
    m_progress->setValue(0);
    // Without animations the curve is whole at once and no timer is started.
    if (!AnimatedValue::animationsEnabled()) {
        m_progress->setValue(1);
        return;
    }
    m_delay = Clock::current().singleShot(theme::motion::chartDrawInDelay, this,
                                          [this] { m_progress->animateTo(1, theme::motion::chartDrawIn); });
}

void StatsLineChart::followProgress()
{
    const int count = int(m_pointOpacities.size());
    for (int i = 0; i < count; ++i) {
        AnimatedValue *opacity = m_pointOpacities[i];
        const qreal target = m_progress->value() >= chart::pointThreshold(i, count) ? 1 : 0;
        // Progress changes many times during one draw-in. Without this test each change would call
        // animateTo again for a fade already heading to the same target.
        if (opacity->target() != target)
            opacity->animateTo(target, theme::motion::chartPointFade);
    }
    update();
}

void StatsLineChart::describe()
{
    // A screen reader hears each point's label and value.
    QStringList points;
    for (qsizetype i = 0; i < m_data.values.size(); ++i)
        points.append(m_data.pointLabels.value(i) + QLatin1Char(' ') + m_data.valueLabels.value(i));
    setAccessibleDescription(points.join(QStringLiteral(", ")));
}

QList<QPointF> StatsLineChart::plotPoints() const
{
    // These points count from the plot's top edge, without the headroom above it. Callers add the
    // headroom or move the painter.
    return chart::points(m_data.values, chart::plotSize(QSizeF(width(), chartHeight)), m_data.scaleTop);
}

QRectF StatsLineChart::valueLabelRect(int index) const
{
    const QList<QPointF> points = plotPoints();
    const QFontMetricsF metrics(valueFont());
    // Adds the headroom and takes off the lift: a point at 40 in the plot has its value centred at
    // 40 + 22 - 12 = 50 in the widget.
    const QPointF at = points.value(index) + QPointF(0, headroom - valueLift);
    const qreal width = metrics.horizontalAdvance(m_data.valueLabels.value(index));
    return QRectF(at.x() - width / 2, at.y() - metrics.height() / 2, width, metrics.height());
}

QRectF StatsLineChart::scaleLabelRect(int index) const
{
    const QSizeF plot = chart::plotSize(QSizeF(width(), chartHeight));
    const QFontMetricsF metrics(scaleFont());
    // With a widest label of 16, the shared right edge lies 2 + (28 + 16) / 2 = 24 beyond the
    // plot. That label then spans 8 to 24, with 6 free on either side of the column from 2 to 30.
    qreal labelWidth = 0;
    for (const QString &label : m_data.scaleLabels)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(label));
    // The labels right-aligned among themselves, centred in their column,
    // each hanging just below its grid line.
    const qreal right = plot.width() + 2 + (scaleColumn + labelWidth) / 2;
    const qreal width = metrics.horizontalAdvance(m_data.scaleLabels.value(index));
    return QRectF(right - width, headroom + plot.height() / 3 * qreal(index), width, metrics.height());
}

void StatsLineChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(scaleFont());
    painter.setPen(theme::white(0.6));
    for (qsizetype i = 0; i < m_data.scaleLabels.size(); ++i)
        painter.drawText(scaleLabelRect(int(i)), Qt::AlignRight | Qt::AlignTop, m_data.scaleLabels[i]);

    // The scale labels above already include the headroom. From here on 0 is the plot's top edge,
    // so the value rectangles are moved back up by the headroom when drawn.
    painter.translate(0, headroom);
    const QSizeF plot = chart::plotSize(QSizeF(width(), chartHeight));
    const qreal w = plot.width();
    const qreal h = plot.height();
    const QColor color = statslook::toneColor(m_data.tone);
    const QList<QPointF> points = plotPoints();
    const qreal progress = m_progress->value();

    // The grid.
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRectF(0, std::min(h / 3 * i, h - 0.5), w, 0.5), theme::white(0.1));

    // The fill, uncovered from the left, and the curve over it.
    const QPainterPath curve = smoothPath(points);
    if (!curve.isEmpty()) {
        QPainterPath area = curve;
        // Down from the last point to the bottom, along it and back up to the first, which closes
        // the shape under the curve.
        area.lineTo(points.back().x(), h);
        area.lineTo(points.front().x(), h);
        area.closeSubpath();
        QLinearGradient fill(0, 0, 0, h);
        fill.setColorAt(0, statslook::toneColor(m_data.tone, 0.3));
        fill.setColorAt(1, statslook::toneColor(m_data.tone, 0.05));
        painter.save();
        // This cuts at a share of the plot's width, while trimmed cuts at a share of the curve's
        // length, so the two edges need not meet on the way. The restore keeps the clip off the
        // line and the points.
        painter.setClipRect(QRectF(0, 0, w * progress, h));
        painter.fillPath(area, fill);
        painter.restore();
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(trimmed(curve, progress));
    }

    // The points with their values, and the labels under the plot.
    const QFont labelFont = theme::font(9);
    // Each label gets an equal slot: 200 across 5 points is 40 each. Without points there is
    // nothing to divide by.
    const qreal slot = points.isEmpty() ? w : w / qreal(points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF &at = points[i];
        painter.save();
        painter.setOpacity(pointOpacity(int(i)));
        painter.setFont(valueFont());
        painter.setPen(color);
        painter.drawText(valueLabelRect(int(i)).translated(0, -headroom), Qt::AlignCenter | Qt::TextDontClip,
                         m_data.valueLabels.value(i));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(at, dotSide / 2, dotSide / 2);
        // The opacity covers only the value and the dot; the label under the plot shows in full
        // from the start.
        painter.restore();
        painter.setFont(labelFont);
        painter.setPen(theme::white(0.6));
        painter.drawText(QRectF(slot * qreal(i), h + labelDrop, slot, 14), Qt::AlignHCenter | Qt::AlignTop,
                         m_data.pointLabels.value(i));
    }
}

} // namespace wenu
