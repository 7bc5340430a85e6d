/*
 * Paints all segments in one widget and finds them by index, so segmentRect is the shared geometry
 * for painting, mouse hits, the focus ring and accessibility. Clicks, keys and accessible presses
 * all end in choose, which stores the option, starts the mark animations and emits the signal.
 * Each option has an animated mark from 0 to 1 at the same index, which blends its segment's
 * colours.
 */
#include "panel/controls/GlassSegmentedPicker.h"

#include "panel/controls/FocusRing.h"
#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace wenu {

namespace {
constexpr int gap = 6;
} // namespace

GlassSegmentedPicker::GlassSegmentedPicker(const QVariant &selection, OptionList options, const QColor &accentColor,
                                           QWidget *parent)
    : QWidget(parent)
    , m_selection(selection)
    , m_options(std::move(options))
    , m_accent(accentColor)
{
    installPaintedControlsAccessibility();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // One mark per option, in option order; the other methods index both lists together. Each
    // begins at its final value, so the first paint shows no animation.
    for (const QVariant &option : m_options.options)
        m_marks.append(new AnimatedValue(this, option == m_selection ? 1 : 0));
}

// Moves the marks but emits nothing, unlike choose, so the owner can set the value without hearing
// it back.
void GlassSegmentedPicker::setSelection(const QVariant &selection)
{
    m_selection = selection;
    syncMarks();
}

int GlassSegmentedPicker::selectedIndex() const
{
    // Gives -1 when no option equals the selection; callers have to handle that.
    return m_options.options.indexOf(m_selection);
}

QRect GlassSegmentedPicker::segmentRect(int index) const
{
    const int count = segmentCount();
    if (count == 0 || index < 0 || index >= count)
        return {};
    const qreal segment = (width() - gap * (count - 1)) / qreal(count);
    // Both edges are rounded from the exact position, so rounding errors do not add up. With a
    // width of 310 and 3 segments, each is 99.33 wide and they span 0 to 99, 105 to 205 and 211 to
    // 310, ending exactly at the edge.
    const int left = qRound(index * (segment + gap));
    const int right = qRound(index * (segment + gap) + segment);
    return QRect(left, 0, right - left, height());
}

QSize GlassSegmentedPicker::sizeHint() const
{
    const QFontMetrics metrics(theme::font(13));
    int widest = 0;
    for (const QVariant &option : m_options.options)
        widest = qMax(widest, metrics.horizontalAdvance(m_options.labelOf(option)) + 16);
    const int count = segmentCount();
    // The widest label sets the width of every segment, since all are equal; with no options the
    // gap term stays at 0 instead of going negative.
    return QSize(widest * count + gap * qMax(0, count - 1), metrics.height() + 16);
}

void GlassSegmentedPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(theme::font(13));
    const QFontMetrics metrics(painter.font());
    for (int i = 0; i < segmentCount(); ++i) {
        const qreal mark = m_marks[i]->value();
        GlassSurface surface = GlassSurface::standard();
        surface.fill = theme::mix(theme::white(0.06), theme::faded(m_accent, 0.15), mark);
        surface.outline = theme::mix(theme::white(0.12), theme::faded(m_accent, 0.4), mark);
        const QRect segment = segmentRect(i);
        surface.paint(painter, segment);
        painter.setPen(Qt::white);
        const QString caption =
            metrics.elidedText(m_options.labelOf(m_options.options[i]), Qt::ElideRight, segment.width() - 8);
        painter.drawText(segment, Qt::AlignCenter, caption);
    }
    // With nothing selected the ring goes to the first segment, the same one that Space or Return
    // would choose.
    if (hasFocus())
        paintFocusRing(painter, segmentRect(qMax(0, selectedIndex())), theme::radius::glass);
}

void GlassSegmentedPicker::keyPressEvent(QKeyEvent *event)
{
    const int count = segmentCount();
    const int current = selectedIndex();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = rightToLeft ? 1 : -1; break;
    case Qt::Key_Right: step = rightToLeft ? -1 : 1; break;
    case Qt::Key_Up: step = -1; break;
    case Qt::Key_Down: step = 1; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (count > 0)
            choose(qMax(0, current));
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    if (count == 0)
        return;
    // Arrows stop at the ends instead of wrapping: on the last of 3 segments, index 2, a step of 1
    // is held at 2 and nothing is emitted. Without a selection, either direction picks the first
    // segment.
    const int next = current < 0 ? 0 : qBound(0, current + step, count - 1);
    if (next != current)
        choose(next);
}

void GlassSegmentedPicker::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The ring is painted only with focus, so gaining focus needs a repaint, and losing it
    // likewise.
    update();
}

void GlassSegmentedPicker::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void GlassSegmentedPicker::mouseReleaseEvent(QMouseEvent *event)
{
    // A release in the gap between two segments, or outside the widget, matches no segment and
    // changes nothing.
    for (int i = 0; i < segmentCount(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint()))
            return choose(i);
    }
}

// The index must be in range, as it is not checked here. The signal goes out even if the option
// was already selected.
void GlassSegmentedPicker::choose(int index)
{
    m_selection = m_options.options[index];
    syncMarks();
    Q_EMIT selectionChanged(m_selection);
}

QStringList GlassSegmentedPicker::paintedChildren(const QString &parentKey) const
{
    QStringList keys;
    // Keys are segment indexes as text, and the tree has one level: a segment asked for its own
    // children returns none.
    if (parentKey.isEmpty()) {
        for (int i = 0; i < segmentCount(); ++i)
            keys << QString::number(i);
    }
    return keys;
}

std::optional<PaintedControl> GlassSegmentedPicker::paintedControl(const QString &key) const
{
    bool ok = false;
    const int index = key.toInt(&ok);
    if (!ok || index < 0 || index >= segmentCount())
        return std::nullopt;
    PaintedControl control;
    control.name = m_options.labelOf(m_options.options[index]);
    control.rect = segmentRect(index);
    control.description = m_options.options[index] == m_selection ? QStringLiteral("selected") : QString();
    control.focused = hasFocus() && index == qMax(0, selectedIndex());
    return control;
}

void GlassSegmentedPicker::pressPaintedControl(const QString &key)
{
    // paintedControl rejects keys that are not numbers or are out of range, which guards the
    // unchecked index in choose.
    if (paintedControl(key))
        choose(key.toInt());
}

// Marks already at their target are sent to it again; only the old and new selection have a
// different value to reach.
void GlassSegmentedPicker::syncMarks()
{
    for (int i = 0; i < segmentCount(); ++i)
        m_marks[i]->animateTo(m_options.options[i] == m_selection ? 1 : 0, theme::timing::selection);
}

} // namespace wenu
