/*
 * Holds the header in a strip of fixed height, refills it from the last input on each setInput and
 * show, and turns a left click on the strip into the owner's expand action.
 */
#include "panel/content/MiniPanelView.h"

#include "panel/content/PanelHeader.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace wenu {

MiniPanelView::MiniPanelView(PanelViewModel *model, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_header(new PanelHeader(model, {{}, m_actions.onOpenAccountSettings, m_actions.onOpenNotifications}))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(m_header);
    layout->addStretch();
    // The input's default height applies until the first setInput.
    setFixedHeight(qRound(m_input.height));
    refreshHeader();
}

void MiniPanelView::setInput(const Input &input)
{
    m_input = input;
    setFixedHeight(qRound(qMax<qreal>(0, input.height)));
    refreshHeader();
}

void MiniPanelView::refreshHeader()
{
    m_header->setInput(PanelHeaderInput::forTasks(m_input.profile, m_input.tasks, m_input.notificationCount,
                                                  m_input.isUpdateAvailable, m_tasksLeft));
}

void MiniPanelView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // "Today" may have moved on since the last input.
    refreshHeader();
}

void MiniPanelView::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes Qt send the matching release here instead of to the parent.
    event->accept();
}

void MiniPanelView::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the strip before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_actions.onExpand)
        m_actions.onExpand();
}

} // namespace wenu
