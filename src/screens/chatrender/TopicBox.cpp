/*
 * Draws a padded box with the current topic, either an insight under a heading or a single
 * behavior title. The widget stores a function from width to painted block, so the same content
 * can be measured at any width and laid out again on resize. relayout caches the block for the
 * current width, and painting only draws that cache.
 */
#include "screens/chatrender/TopicBox.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/theme/Theme.h"
#include "screens/chatrender/BlockLayout.h"

#include <QPainter>

namespace wenu {

namespace {

constexpr qreal padding = 12;

// Both boxes share one frame: content padded 12 in the full width.
PaintedBlock framed(const PaintedBlock &content, qreal width)
{
    return blocks::onSurface(content, blocks::boxSurface(12), width, QMarginsF(padding, padding, padding, padding));
}

} // namespace

PaintedBlock layOutInsightTopicBox(const DynamicInsight &insight, qreal width)
{
    // The heading's text also gives up 12 for the symbol and 8 for the gap: at width 300, inner is
    // 276 and the heading gets 256.
    const qreal inner = width - 2 * padding;
    const PaintedBlock heading =
        blocks::row({blocks::symbol(QStringLiteral("lightbulb.fill"), 12, theme::accent()),
                     blocks::text(QStringLiteral("Current Topic"), theme::font(11, QFont::Medium), theme::accent(0.8),
                                  inner - 12 - 8, 1)},
                    8);
    const PaintedBlock text = blocks::text(insight.displayText(), theme::font(13), theme::white(0.9), inner);
    return framed(blocks::column({heading, text}, 8), width);
}

PaintedBlock layOutBehaviorTopicBox(const QString &title, qreal width)
{
    const qreal inner = width - 2 * padding;
    return framed(blocks::row({blocks::symbol(QStringLiteral("sparkles"), 12, theme::accent()),
                               blocks::text(title, theme::font(13, QFont::Medium), theme::white(0.9), inner - 12 - 8)},
                              8),
                  width);
}

TopicBox::TopicBox(QWidget *parent)
    : QWidget(parent)
{
    // Without this flag a parent layout wouldn't ask heightForWidth, and wrapped text would not
    // get a height matching its width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Before the name: naming makes the interface, and with it its role, when a screen reader listens.
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(QStringLiteral("Current Topic"));
}

void TopicBox::showInsight(const DynamicInsight &insight)
{
    // The lambda holds its own copy of the insight, since it runs again long after this call
    // returns.
    m_layout = [insight](qreal width) { return layOutInsightTopicBox(insight, width); };
    relayout();
    // relayout only refreshes the drawing; this tells the parent layout that the height may have
    // changed.
    updateGeometry();
}

void TopicBox::showBehavior(const QString &title)
{
    m_layout = [title](qreal width) { return layOutBehaviorTopicBox(title, width); };
    relayout();
    updateGeometry();
}

int TopicBox::heightForWidth(int width) const
{
    // Lays the content out afresh and leaves the cached block alone. Rounding up keeps a
    // fractional last pixel row inside the widget.
    return m_layout ? qCeil(m_layout(width).height()) : 0;
}

QSize TopicBox::sizeHint() const
{
    // The floor of 100 avoids a very tall hint from wrapping at a tiny width before the widget has
    // its real size.
    const int width = qMax(this->width(), 100);
    return QSize(width, heightForWidth(width));
}

void TopicBox::relayout()
{
    m_block = m_layout ? m_layout(width()) : PaintedBlock();
    // The description is rebuilt from the block's texts, so a screen reader gets what is painted.
    setAccessibleDescription(m_block.texts().join(u' '));
    update();
}

void TopicBox::resizeEvent(QResizeEvent *)
{
    // The cached block was wrapped for the old width.
    relayout();
}

void TopicBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_block.paint(painter, QPointF(0, 0));
}

} // namespace wenu
