#include "screens/history/WorkSessionsSectionWidget.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/theme/Theme.h"
#include "screens/history/WorkSessionListModel.h"
#include "screens/history/WorkSessionListView.h"
#include "screens/history/WorkSessionsSection.h"
#include "screens/rangecalendar/RangeCalendarView.h"
#include "screens/sessiontimeline/SessionFigures.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wenu {

WorkSessionsSectionWidget::WorkSessionsSectionWidget(WorkSessionsSection &section, QWidget *parent)
    : QWidget(parent)
    , m_section(section)
    , m_model(new WorkSessionListModel(section.clock(), section.zone(), this))
    , m_calendar(new RangeCalendarView(section, theme::highlight()))
    , m_calendarCard(new SessionCard(m_calendar, this, 12))
    , m_list(new WorkSessionListView(*m_model, theme::highlight(), [&section](int row) { section.select(row); }))
    , m_message(new QLabel)
{
    // It may carry a server's error text: never markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(theme::font(13));
    m_message->setWordWrap(true);
    m_message->setContentsMargins(0, 8, 0, 8);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, theme::white(0.6));
    m_message->setPalette(palette);
    setAccessibleRole(m_message, QAccessible::StaticText);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_calendarCard);
    column->addWidget(m_list);
    column->addWidget(m_message);
    connect(&section, &WorkSessionsSection::changed, this, &WorkSessionsSectionWidget::sync);
    sync();
}

void WorkSessionsSectionWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_section.retryAfterFailure();
}

void WorkSessionsSectionWidget::sync()
{
    m_calendarCard->setVisible(m_section.isCalendarExpanded());
    m_calendar->refresh();
    m_model->setSessions(m_section.sessions());
    const QString message = m_section.messageText();
    m_list->setVisible(!m_section.sessions().isEmpty());
    m_message->setVisible(!message.isEmpty());
    m_message->setText(message);
    m_message->setAccessibleName(message);
}

} // namespace wenu
