/*
 * Builds the sections once in the constructor and from then on only updates them. Two streams keep
 * the view current: setInput stores the owner's data, sizes the bottom spacer and refills the
 * header, while the view model's changed signal runs sync, which sets the open sections and lit
 * buttons. Clicks go out to the owner's actions or the model and never change a section or button
 * here directly.
 */
#include "panel/content/FullPanelView.h"

#include "panel/content/PanelHeader.h"
#include "panel/content/PanelViewModel.h"
#include "panel/controls/CollapsibleSectionContainer.h"
#include "panel/controls/GlassScrollBar.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/SymbolButton.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wenu {

namespace {

// A section's icon button, named by what it does for a screen reader.
SectionHeaderButton *sectionButton(const QString &icon, const QString &name, std::function<void()> action)
{
    auto *button = new SectionHeaderButton(icon, false, std::move(action));
    button->setAccessibleName(name);
    return button;
}

// Adding a button to the layout makes the row its parent, so the pointers kept in m_buttons do not
// own anything.
QWidget *buttonRow(const QList<SectionHeaderButton *> &buttons)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12 - 6); // the buttons carry 3 points of hover room each side
    for (SectionHeaderButton *button : buttons)
        layout->addWidget(button);
    return row;
}

} // namespace

// The header takes its callbacks from m_actions, not from the moved-from parameter, so m_actions
// must stay declared before m_header. The empty first action leaves the header without a close
// button.
FullPanelView::FullPanelView(PanelViewModel *model, Actions actions, SectionBodyFactory bodies, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(std::move(actions))
    , m_header(new PanelHeader(model, {{}, m_actions.onOpenAccountSettings, m_actions.onOpenNotifications}))
    , m_scroll(new QScrollArea)
    , m_column(new QWidget)
    , m_spacer(new QWidget)
{
    // A section without a body (the panel's own tests) is an empty column.
    const auto body = [&bodies](CollapsibleSection section) {
        QWidget *made = bodies ? bodies(section) : nullptr;
        return made ? made : new QWidget;
    };
    // Header buttons built with these run them only when the owner gave them.
    auto call = [](const std::function<void()> &action) { return action ? action : [] {}; };

    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The order of these buttons matters: sync reaches the statistics and filter buttons by
    // position, 0 and 1.
    addSection(
        CollapsibleSection::tasks, body(CollapsibleSection::tasks),
        {sectionButton("chart.line.uptrend.xyaxis", QStringLiteral("Task statistics"), call(m_actions.onOpenTaskStats)),
         sectionButton("line.3.horizontal.decrease", QStringLiteral("Filter tasks"), [this] { toggleTaskFilter(); }),
         sectionButton("plus", QStringLiteral("Add task"), call(m_actions.onAdd))});
    // Here sync lights all three by position: statistics 0, calendar 1, settings 2.
    CollapsibleSectionContainer *sessions = addSection(
        CollapsibleSection::workSessions, body(CollapsibleSection::workSessions),
        {sectionButton("chart.line.uptrend.xyaxis", QStringLiteral("Work session statistics"),
                       call(m_actions.onOpenWorkSessionStats)),
         sectionButton("calendar", QStringLiteral("Work session calendar"),
                       [this] { m_model->setWorkSessionsCalendarExpanded(!m_model->workSessionsCalendarExpanded()); }),
         sectionButton("gearshape", QStringLiteral("Distraction settings"), call(m_actions.onOpenSettings))});
    sessions->setObjectName(QStringLiteral("workSessionsSection"));
    addSection(CollapsibleSection::projects, body(CollapsibleSection::projects),
               {sectionButton("plus", QStringLiteral("Add project"), [this] {
                   // Looked up at the click, so a handler set on the model after this view is
                   // built still runs.
                   if (m_model->openProjectAdd)
                       m_model->openProjectAdd();
               })});
    // Habits and notes show only when a screen lists them.
    if (QWidget *habits = bodies ? bodies(CollapsibleSection::habits) : nullptr)
        addSection(CollapsibleSection::habits, habits,
                   {sectionButton("plus", QStringLiteral("Add habit"), call(m_actions.onAddHabit))});
    // When the factory gives null the section is not made at all: section() then returns null for
    // it and headerButtons() an empty list.
    if (QWidget *notes = bodies ? bodies(CollapsibleSection::notes) : nullptr)
        addSection(CollapsibleSection::notes, notes,
                   {sectionButton("plus", QStringLiteral("Add note"), call(m_actions.onAddNote))});
    // The spacer lets the last section scroll clear of the footer; the stretch after it takes
    // spare height, so short content stays at the top.
    column->addWidget(m_spacer);
    column->addStretch();

    setSeeThroughContent(m_scroll, m_column);
    // Open sections may run on below the panel's edge: the thin bar shows they do.
    useGlassScrollBar(m_scroll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(m_header);
    layout->addWidget(m_scroll, 1);

    // The first sync must come after the sections are added, since it indexes their button lists.
    connect(model, &PanelViewModel::changed, this, &FullPanelView::sync);
    setInput({});
    sync();
}

// Appends to the column, so the order of calls is the order on screen, and a call after the spacer
// is added would land below it. The container starts as the model says; its toggle only asks the
// model, and sync applies the outcome.
CollapsibleSectionContainer *FullPanelView::addSection(CollapsibleSection section, QWidget *body,
                                                       QList<SectionHeaderButton *> buttons)
{
    auto *container = new CollapsibleSectionContainer(
        section, m_model->expandedSections().contains(section),
        [this, section] {
            if (m_model->toggleSection)
                m_model->toggleSection(section);
        },
        body, buttonRow(buttons));
    static_cast<QVBoxLayout *>(m_column->layout())->addWidget(container);
    m_sections.append(container);
    m_buttons.insert(section, buttons);
    return container;
}

void FullPanelView::setInput(const Input &input)
{
    m_input = input;
    // A footer of 84.5 gives 145, and a zero or negative one still leaves 60.
    m_spacer->setFixedHeight(qRound(qMax<qreal>(0, input.footerHeight) + 60));
    refreshHeader();
}

// Counts the tasks left afresh at each call, from the stored input and the current time, so
// m_input must be set first.
void FullPanelView::refreshHeader()
{
    m_header->setInput(PanelHeaderInput::forTasks(m_input.profile, m_input.tasks, m_input.notificationCount,
                                                  m_input.isUpdateAvailable, m_tasksLeft));
}

void FullPanelView::showEvent(QShowEvent *event)
{
    // A panel hidden over midnight would otherwise come back with the count of the day before.
    QWidget::showEvent(event);
    refreshHeader();
}

void FullPanelView::sync()
{
    const QSet<CollapsibleSection> open = m_model->expandedSections();
    // as_const keeps the loop from detaching the list, which sections() hands out as shared
    // copies.
    for (CollapsibleSectionContainer *container : std::as_const(m_sections))
        container->setExpanded(open.contains(container->section()));
    const auto &tasks = m_buttons[CollapsibleSection::tasks];
    tasks[0]->setActive(m_model->isShowingTaskStats());
    // Lit while either part of the filter is on, even with the calendar closed.
    tasks[1]->setActive(m_model->tasksCalendarExpanded() || m_model->tasksShowRecurring());
    const auto &sessions = m_buttons[CollapsibleSection::workSessions];
    sessions[0]->setActive(m_model->isShowingWorkSessionStats());
    sessions[1]->setActive(m_model->workSessionsCalendarExpanded());
    sessions[2]->setActive(m_model->isSettingsDrawerOpen());
}

// Closing clears both settings, opening sets only the calendar. With recurring tasks shown and the
// calendar closed, the first click opens the calendar and the second turns both off.
void FullPanelView::toggleTaskFilter()
{
    if (m_model->tasksCalendarExpanded()) {
        m_model->setTasksCalendarExpanded(false);
        m_model->setTasksShowRecurring(false);
    } else {
        m_model->setTasksCalendarExpanded(true);
    }
}

void FullPanelView::reorderTask(const QString &taskId, int newIndex)
{
    // The empty lambda takes the task and drops it without awaiting, so the caller never learns
    // when or whether the reorder finished.
    if (m_model->reorderTasks)
        [](QCoro::Task<>) {}(m_model->reorderTasks(taskId, newIndex));
}

void FullPanelView::scrollToWorkSessions()
{
    // The constructor always adds this section, so the lookup is not null. It scrolls only as far
    // as needed and does not open a closed section.
    m_scroll->ensureWidgetVisible(section(CollapsibleSection::workSessions), 0, 0);
}

CollapsibleSectionContainer *FullPanelView::section(CollapsibleSection section) const
{
    for (CollapsibleSectionContainer *container : m_sections)
        if (container->section() == section)
            return container;
    return nullptr;
}

QList<SectionHeaderButton *> FullPanelView::headerButtons(CollapsibleSection section) const
{
    // value() gives an empty list for a section that was not built and, unlike operator[], adds no
    // entry.
    return m_buttons.value(section);
}

} // namespace wenu
