#include "panel/controls/GlassSegmentedPicker.h"

#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"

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
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    for (const QVariant &option : m_options.options)
        m_marks.append(new AnimatedValue(this, option == m_selection ? 1 : 0));
}

void GlassSegmentedPicker::setSelection(const QVariant &selection)
{
    m_selection = selection;
    syncMarks();
}

int GlassSegmentedPicker::selectedIndex() const
{
    return m_options.options.indexOf(m_selection);
}

QRect GlassSegmentedPicker::segmentRect(int index) const
{
    const int count = segmentCount();
    if (count == 0 || index < 0 || index >= count)
        return {};
    const qreal segment = (width() - gap * (count - 1)) / qreal(count);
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
}

void GlassSegmentedPicker::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < segmentCount(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) {
            m_selection = m_options.options[i];
            syncMarks();
            Q_EMIT selectionChanged(m_selection);
            return;
        }
    }
}

void GlassSegmentedPicker::syncMarks()
{
    for (int i = 0; i < segmentCount(); ++i)
        m_marks[i]->animateTo(m_options.options[i] == m_selection ? 1 : 0, theme::timing::selection);
}

} // namespace wenu
