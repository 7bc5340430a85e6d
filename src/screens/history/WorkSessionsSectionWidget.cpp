/*
 * Lays out a calendar card, a session list and a message in one column and fills them from the
 * section. Input goes to the section, and its changed() signal runs sync(), which sets all three
 * again from the current state, so the widget keeps no copy of the status.
 */
#include "screens/history/WorkSessionsSectionWidget.h"

#include "panel/controls/TextLabel.h"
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
    , m_message(new TextLabel(QString(), theme::text::body, theme::white(0.6)))
{
    // It may carry a server's error text: the label shows it as plain text.
    m_message->setWordWrap(true);
    m_message->setContentsMargins(0, 8, 0, 8);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_calendarCard);
    // The list and the message were created without a parent; adding them to this layout makes the
    // widget their owner.
    column->addWidget(m_list);
    column->addWidget(m_message);
    connect(&section, &WorkSessionsSection::changed, this, &WorkSessionsSectionWidget::sync);
    // The section began reading in its own constructor, so its present state must be fetched once;
    // the signal reports only later changes.
    sync();
}

void WorkSessionsSectionWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Does nothing unless the last read failed, so showing the panel again does not reread a good
    // list.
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
}

} // namespace wenu
