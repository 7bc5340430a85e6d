/*
 * Paints a session's events as a heading, a bar and a list of rows, all within one paint event.
 * setSession() stores the data, and start() sets m_time running, whose value counts the seconds of
 * the entrance. stepProgress() cuts that single time into overlapping steps, one for each segment,
 * marker, dot and row text, so the painting methods keep no animation state of their own.
 * heightForWidth() and paintEvent() add up the same height constants and have to change together.
 */
#include "screens/sessiontimeline/SessionTimelineView.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/format/DurationText.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wenu {

namespace {

constexpr int headingHeight = 16;
constexpr int spacing = 14;
// Bar, gap and scale text: paintEvent() draws the scale 10 + 4 = 14 below the bar's top.
constexpr int barBlockHeight = 10 + 4 + 12;
// The 1 px line is drawn 4 below the block's top, which leaves 4 free on either side.
constexpr int dividerHeight = 1 + 8;
constexpr int rowHeight = 52;
// Seconds between the entrances of two neighbouring rows; start() counts them into its running
// time.
constexpr double rowDelay = 0.08;
constexpr double dotSize = 28;
constexpr double innerDotSize = 20;

QColor toneColor(TimelineTone tone, qreal opacity = 1.0)
{
    switch (tone) {
    case TimelineTone::task: return theme::systemGreen(opacity);
    case TimelineTone::milestone: return theme::systemYellow(opacity);
    case TimelineTone::distraction: return theme::systemRed(opacity);
    // Session events leave the switch here and take the accent colour below.
    case TimelineTone::session: break;
    }
    return theme::accent(opacity);
}

QColor toneOf(const TimelineEvent &event, qreal opacity = 1.0)
{
    return toneColor(timelineLook(event).tone, opacity);
}

} // namespace

SessionTimelineView::SessionTimelineView(QWidget *parent)
    : QWidget(parent)
    , m_time(new AnimatedValue(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Session Timeline"));
    setAccessibleRole(this, QAccessible::List);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SessionTimelineView::setSession(qint64 elapsed, const QList<TimelineEvent> &events)
{
    // Compared before the members are overwritten. Only the number of events and the presence of
    // the bar affect the height: going from 0 to 1 elapsed second adds 26 + 14 = 40 px, going from
    // 1 to 2 adds nothing.
    const bool resized = events.size() != m_events.size() || (elapsed >= 1) != (m_elapsed >= 1);
    m_elapsed = elapsed;
    m_events = events;
    // The rows are painted and have no widgets of their own, so assistive tools get them as one
    // text, with the events parted by semicolons.
    QStringList spoken;
    for (const TimelineEvent &event : events) {
        const TimelineLook look = timelineLook(event);
        spoken << formatElapsedClock(event.timestamp) + QStringLiteral(" ") + look.title
                + (look.subtitle ? QStringLiteral(", ") + *look.subtitle : QString());
    }
    setAccessibleDescription(spoken.join(QStringLiteral("; ")));
    if (resized)
        updateGeometry();
    update();
}

void SessionTimelineView::start()
{
    // The view's own time runs at the clock's pace, long enough for the last row's text to settle.
    const double end = 0.3 + 0.5 + 0.5 + rowDelay * double(m_events.size()) + 0.5;
    // Linear, with as many milliseconds as the target has seconds, so that the delays used while
    // painting can be read as seconds. Ten events give 0.3 + 0.5 + 0.5 + 0.8 + 0.5 = 2.6 s.
    m_time->animateTo(end, theme::Motion{theme::Curve::linear, std::chrono::milliseconds(int(end * 1000))});
}

int SessionTimelineView::heightForWidth(int) const
{
    // Follows the blocks of paintEvent() in their order. Five events with a bar give 30 + 40 + 23
    // + 260 = 353 px, without it 313; the width plays no part.
    int height = headingHeight + spacing;
    if (m_elapsed >= 1)
        height += barBlockHeight + spacing;
    return height + dividerHeight + spacing + rowHeight * int(m_events.size());
}

QSize SessionTimelineView::sizeHint() const
{
    return {260, heightForWidth(260)};
}

double SessionTimelineView::stepProgress(double delay, double duration) const
{
    // Without animations there are no steps in between: the target set by start() is above 0, so
    // everything shows at once, while a target of 0 keeps the entrance hidden.
    if (!AnimatedValue::animationsEnabled())
        return m_time->target() > 0 ? 1.0 : 0.0;
    // With a delay of 0.4 and a duration of 0.3, a time of 0.55 gives 0.5. The clamp holds steps
    // yet to begin at 0 and finished ones at 1; duration must not be 0.
    return std::clamp((m_time->value() - delay) / duration, 0.0, 1.0);
}

void SessionTimelineView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double y = 0;
    painter.setFont(theme::font(12, QFont::Medium));
    painter.setPen(theme::white(0.7));
    painter.drawText(QRectF(0, y, width(), headingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Session Timeline"));
    y += headingHeight + spacing;
    // The same condition as in heightForWidth(); if they differed, the rows would be drawn outside
    // the reserved height.
    if (m_elapsed >= 1) {
        paintBar(painter, QRectF(0, y, width(), 10));
        painter.setFont(theme::font(9, QFont::Medium));
        painter.setPen(theme::white(0.4));
        const QRectF scale(0, y + 14, width(), 12);
        painter.drawText(scale, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0:00"));
        painter.drawText(scale, Qt::AlignRight | Qt::AlignVCenter, formatElapsedClock(m_elapsed));
        y += barBlockHeight + spacing;
    }
    painter.fillRect(QRectF(0, y + 4, width(), 1), theme::white(0.1));
    y += dividerHeight + spacing;
    for (int i = 0; i < m_events.size(); ++i)
        paintRow(painter, i, QRectF(0, y + i * rowHeight, width(), rowHeight));
}

void SessionTimelineView::paintBar(QPainter &painter, const QRectF &bar) const
{
    const double w = bar.width();
    // The track is 8 high, centred in the 10 px bar.
    const QRectF track(bar.left(), bar.center().y() - 4, w, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::white(0.08));
    painter.drawRoundedRect(track, 4, 4);
    const QEasingCurve easeOut = easingFor(theme::Curve::spring);
    painter.setBrush(theme::white(0.2));
    // The fill takes the first second and ends at the full width, since the bar stands for the
    // whole session.
    painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(w * easeOut.valueForProgress(stepProgress(0, 1.0)), 8)), 4,
                            4);

    for (const TimelineEvent &event : m_events) {
        const auto *distraction = std::get_if<WorkSessionDistraction>(&event.payload);
        if (!distraction)
            continue;
        // A distraction 300 s into 1200 s has fs = 0.25, so its segment starts to grow at 0.3 +
        // 0.125 = 0.425 s, later ones after it.
        const double fs = timelineFraction(distraction->timestampSeconds, m_elapsed);
        const double fd = timelineFraction(distraction->durationSeconds.value_or(0), m_elapsed);
        const double grown = easeOut.valueForProgress(stepProgress(0.3 + 0.5 * fs, 0.5));
        if (grown <= 0)
            continue;
        // At least 8 px wide before growing, so short distractions and those without a duration
        // stay visible: 30 s of 1200 s on 200 px would be 5 px and becomes 8.
        const QRectF segment(track.left() + w * fs, track.top(), std::max(w * fd, 8.0) * grown, 8);
        painter.setPen(QPen(theme::systemRed(0.8), 1));
        painter.setBrush(theme::systemRed());
        painter.drawRoundedRect(segment, 4, 4);
    }
    // A second loop, so that the markers lie on top of all segments.
    const QEasingCurve spring = easingFor(theme::Curve::overshoot);
    for (const TimelineEvent &event : m_events) {
        const TimelineTone tone = timelineLook(event).tone;
        // Distractions already have their segments, and the session's own events get no marker.
        if (tone != TimelineTone::task && tone != TimelineTone::milestone)
            continue;
        const double f = timelineFraction(event.timestamp, m_elapsed);
        const double scale = spring.valueForProgress(stepProgress(0.3 + 0.5 * f, 0.4));
        if (scale <= 0)
            continue;
        const double r = 5 * scale;
        painter.setPen(QPen(theme::black(0.3), 1));
        painter.setBrush(toneColor(tone));
        painter.drawEllipse(QPointF(track.left() + w * f, track.center().y()), r, r);
    }
}

void SessionTimelineView::paintRow(QPainter &painter, int index, const QRectF &row) const
{
    const TimelineEvent &event = m_events.at(index);
    const TimelineLook look = timelineLook(event);
    // The fourth row, index 3, begins at 0.24 s. Only the dot and the text wait for it; the time
    // and the line are there from the first paint.
    const double delay = index * rowDelay;

    painter.setFont(theme::font(10, QFont::Medium));
    painter.setPen(theme::white(0.5));
    painter.drawText(QRectF(row.left(), row.top(), 44, row.height()), Qt::AlignRight | Qt::AlignVCenter,
                     formatElapsedClock(event.timestamp));

    // The line joins the dots from the first row's to the last row's.
    const double column = row.left() + 44 + 12;
    const QPointF centre(column + dotSize / 2, row.center().y());
    // Each row draws the half line above and the half line below its dot. Rows touch, so the
    // halves meet; the first row omits the upper half, the last row the lower one.
    if (index > 0)
        painter.fillRect(QRectF(centre.x() - 1, row.top(), 2, row.height() / 2), theme::white(0.2));
    if (index < m_events.size() - 1)
        painter.fillRect(QRectF(centre.x() - 1, row.center().y(), 2, row.height() / 2), theme::white(0.2));

    const double scale = easingFor(theme::Curve::overshoot).valueForProgress(stepProgress(delay, 0.4));
    if (scale > 0) {
        painter.save();
        // With the origin moved to the dot's centre, scaling grows the discs and the symbol from
        // the middle.
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneOf(event, 0.2));
        painter.drawEllipse(QPointF(0, 0), dotSize / 2, dotSize / 2);
        painter.setBrush(toneOf(event));
        painter.drawEllipse(QPointF(0, 0), innerDotSize / 2, innerDotSize / 2);
        paintSymbol(painter, look.symbol, QRectF(-5.5, -5.5, 11, 11), Qt::white, QFont::Bold);
        painter.restore();
    }

    // The text follows 0.1 s after its dot.
    const double shown = easingFor(theme::Curve::spring).valueForProgress(stepProgress(delay + 0.1, 0.3));
    if (shown <= 0)
        return;
    painter.save();
    painter.setOpacity(shown);
    // The text slides in from 10 px further left: at shown = 0.5 it is still 5 px short of its
    // place.
    const double left = column + dotSize + 12 - 10 * (1 - shown);
    const QRectF text(left, row.top(), std::max(0.0, row.right() - left), row.height());
    const QFont titleFont = theme::font(12, QFont::Medium);
    const QFontMetricsF titleMetrics(titleFont);
    const QStringList lines = wrappedLines(titleFont, look.title, text.width(), 2);
    const QFont subtitleFont = theme::font(10, QFont::Medium);
    const double lineHeight = titleMetrics.height();
    const double subtitleHeight = look.subtitle ? QFontMetricsF(subtitleFont).height() + 2 : 0;
    // Centres title and subtitle as one block. Two title lines of 15 and a subtitle of 12 + 2 make
    // 44, which starts 4 px below the top of a 52 px row.
    double y = text.center().y() - (lines.size() * lineHeight + subtitleHeight) / 2;
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    for (const QString &line : lines) {
        painter.drawText(QRectF(text.left(), y, text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    if (look.subtitle) {
        painter.setFont(subtitleFont);
        painter.setPen(toneOf(event, 0.8));
        // y now lies below the last title line; the 2 px gap counted in subtitleHeight is taken
        // off again here.
        painter.drawText(QRectF(text.left(), y + 2, text.width(), subtitleHeight - 2), Qt::AlignLeft | Qt::AlignVCenter,
                         elidedLine(subtitleFont, *look.subtitle, text.width()));
    }
    painter.restore();
}

} // namespace wenu
