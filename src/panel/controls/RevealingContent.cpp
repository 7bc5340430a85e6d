#include "panel/controls/RevealingContent.h"

#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QEvent>
#include <QVBoxLayout>

namespace wenu {

RevealingContent::RevealingContent(QWidget *content, bool isExpanded, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_expanded(isExpanded)
    , m_height(new AnimatedValue(this))
{
    content->setParent(this);
    content->setAttribute(Qt::WA_TransparentForMouseEvents, !isExpanded);
    // Shut, the content is hidden too: the keyboard and screen readers pass it by.
    content->setVisible(isExpanded);
    connect(m_height, &AnimatedValue::valueChanged, this, [this](qreal h) {
        setFixedHeight(qCeil(h));
        if (!m_expanded && h <= 0)
            m_content->hide();
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    measure();
    m_height->setValue(targetHeight());
    setFixedHeight(qCeil(targetHeight()));
}

void RevealingContent::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents, !expanded);
    if (expanded)
        m_content->show();
    measure();
    retarget();
    if (!expanded && m_height->value() <= 0)
        m_content->hide();
}

qreal RevealingContent::targetHeight() const
{
    return m_expanded ? m_contentHeight : 0;
}

QSize RevealingContent::sizeHint() const
{
    return QSize(m_content->sizeHint().width(), qCeil(m_height->value()));
}

QSize RevealingContent::minimumSizeHint() const
{
    return QSize(0, qCeil(m_height->value()));
}

void RevealingContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Another width wraps the content to another height (a scroll bar that
    // comes narrows the column), which the frame follows as it does a request.
    followContent();
}

bool RevealingContent::event(QEvent *event)
{
    // The content's size changes reach its parent, this frame, as a layout request.
    if (event->type() == QEvent::LayoutRequest)
        followContent();
    return QWidget::event(event);
}

void RevealingContent::followContent()
{
    const qreal before = m_contentHeight;
    measure();
    // The content keeps its own height and top edge; the frame cuts it off.
    m_content->setGeometry(0, 0, width(), qCeil(m_contentHeight));
    if (before != m_contentHeight)
        retarget();
}

void RevealingContent::measure()
{
    const int w = width() > 0 ? width() : m_content->sizeHint().width();
    const int hinted = m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : m_content->sizeHint().height();
    // A content without a layout has no hint; its fixed or minimum height stands in.
    m_contentHeight = qMax(hinted, m_content->minimumHeight());
}

RevealingContent *revealBelow(QWidget *owner, QWidget *header, QWidget *content, int gap)
{
    auto *spaced = new QWidget;
    auto *spacedLayout = new QVBoxLayout(spaced);
    spacedLayout->setContentsMargins(0, gap, 0, 0);
    spacedLayout->addWidget(content);
    auto *reveal = new RevealingContent(spaced, false, owner);

    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(reveal);
    owner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return reveal;
}

void RevealingContent::retarget()
{
    m_height->animateTo(targetHeight(), theme::timing::openClose);
}

} // namespace wenu
