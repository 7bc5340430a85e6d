/*
 * Shows wrapped text whose height follows from its width. Measuring and painting share one text
 * flow, which flowAt brings to the width asked for, so the painted lines match the height reported
 * for that width.
 */
#include "screens/chatrender/EmphasisLabel.h"

#include "panel/theme/Theme.h"

#include <QPaintEvent>
#include <QPainter>

namespace wenu {

EmphasisLabel::EmphasisLabel(const QFont &font, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_font(font)
    , m_color(color)
    , m_flow(font)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EmphasisLabel::setText(const EmphasisText &text)
{
    m_text = text;
    // The new revision makes the flow lay out again at an unchanged width.
    ++m_revision;
    setAccessibleName(text.text);
    updateGeometry();
    update();
}

const TextFlow &EmphasisLabel::flowAt(int width) const
{
    // A new revision or width lays the text out afresh; the same ones keep it.
    m_flow.update(m_text.text, width, m_revision);
    return m_flow;
}

int EmphasisLabel::heightForWidth(int width) const
{
    return qCeil(flowAt(width).height());
}

QSize EmphasisLabel::sizeHint() const
{
    // At least 200, so that a narrow label does not ask for a very tall column.
    const int width = qMax(this->width(), 200);
    return QSize(width, heightForWidth(width));
}

void EmphasisLabel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    flowAt(width()).paint(painter, QPointF(0, 0), m_color, theme::accent(), m_text.emphasis, event->rect());
}

} // namespace wenu
