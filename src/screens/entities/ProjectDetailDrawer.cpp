#include "screens/entities/ProjectDetailDrawer.h"

#include "model/ProjectPalette.h"
#include "panel/controls/TextLabel.h"
#include "panel/format/TaskNameText.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"
#include "screens/entities/EntityAction.h"
#include "screens/entities/EntityControls.h"
#include "screens/entities/ProjectFormDrawer.h"
#include "state/entities/ProjectState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace wenu {

namespace {

constexpr int rowHeight = 40;
constexpr int rowSpacing = 6;
constexpr int checkboxSide = 18;
const QString taskPart = QStringLiteral("task");
const QString checkboxPart = QStringLiteral("done");

QString statusText(ProjectStatus status)
{
    switch (status) {
    case ProjectStatus::active: return QStringLiteral("Active");
    case ProjectStatus::paused: return QStringLiteral("Paused");
    case ProjectStatus::done: break;
    }
    return QStringLiteral("Completed");
}

// A filled square or dot in one colour with an optional outline.
class Swatch : public QWidget
{
public:
    Swatch(int side, qreal radius)
        : m_radius(radius)
    {
        setFixedSize(side, side);
    }
    void setColors(const QColor &fill, const QColor &outline)
    {
        m_fill = fill;
        m_outline = outline;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(m_fill);
        painter.setPen(m_outline.isValid() ? QPen(m_outline, 1) : Qt::NoPen);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    qreal m_radius;
    QColor m_fill;
    QColor m_outline;
};

} // namespace

QString taskDayText(const QDateTime &day, const QDate &today)
{
    const QDate date = day.toLocalTime().date();
    if (date == today)
        return QStringLiteral("Today");
    if (date == today.addDays(1))
        return QStringLiteral("Tomorrow");
    return QLocale().toString(date, QStringLiteral("MMM d"));
}

ProjectTaskRows::ProjectTaskRows(Actions actions, std::function<QDate()> today, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_today(std::move(today))
{
    installPaintedControlsAccessibility();
    addPaintedControlsKeyboard(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProjectTaskRows::setTasks(const QList<Item> &tasks)
{
    m_tasks = tasks;
    updateGeometry();
    update();
}

QSize ProjectTaskRows::sizeHint() const
{
    const int count = int(m_tasks.size());
    return QSize(200, count * rowHeight + qMax(0, count - 1) * rowSpacing);
}

QRect ProjectTaskRows::rowRect(int row) const
{
    return QRect(0, row * (rowHeight + rowSpacing), width(), rowHeight);
}

QRect ProjectTaskRows::checkboxRect(int row) const
{
    const QRect box = rowRect(row);
    return QRect(box.left() + 10, box.top() + 8, checkboxSide, checkboxSide);
}

QString ProjectTaskRows::metaText(const Item &task) const
{
    QStringList parts;
    if (task.expectedMinutes)
        parts << QStringLiteral("%1m").arg(*task.expectedMinutes);
    if (task.calendarDate)
        parts << taskDayText(*task.calendarDate, m_today());
    return parts.join(QStringLiteral("   "));
}

void ProjectTaskRows::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont nameFont = theme::font(13, QFont::Medium);
    const QFont metaFont = theme::font(10);
    // Only the rows in the exposed band: a busy project lists thousands.
    const int pitch = rowHeight + rowSpacing;
    const int first = std::max(0, event->rect().top() / pitch);
    const int last = std::min(int(m_tasks.size()) - 1, event->rect().bottom() / pitch);
    for (int row = first; row <= last; ++row) {
        const Item &task = m_tasks.at(row);
        const QRect box = rowRect(row);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::white(0.03));
        painter.drawRoundedRect(QRectF(box), 8, 8);
        const QRectF check = QRectF(checkboxRect(row)).adjusted(0.8, 0.8, -0.8, -0.8);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(task.complete ? theme::faded(theme::systemGreen(), 0.9) : theme::white(0.35), 1.6));
        painter.drawRoundedRect(check, 6, 6);
        if (task.complete)
            paintSymbol(painter, QStringLiteral("checkmark"), check.adjusted(4, 4, -4, -4),
                        theme::faded(theme::systemGreen(), 0.9), QFont::DemiBold);
        const int left = checkboxRect(row).right() + 1 + 10;
        const int right = box.right() - 10 - 10 - 10;
        painter.setFont(nameFont);
        painter.setPen(theme::white(task.complete ? 0.5 : 1.0));
        const QFontMetrics metrics(nameFont);
        const QString name = elidedLine(nameFont, shownTaskName(task.name), qMax(0, right - left));
        const QRect nameRect(left, box.top() + 6, metrics.horizontalAdvance(name), metrics.height());
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
        if (task.complete)
            painter.fillRect(QRectF(nameRect.left(), nameRect.center().y() + 0.5, nameRect.width(), 1),
                             theme::white(0.4));
        painter.setFont(metaFont);
        painter.setPen(theme::white(0.4));
        painter.drawText(QRect(left, nameRect.bottom() + 2, right - left, QFontMetrics(metaFont).height()),
                         Qt::AlignLeft | Qt::AlignVCenter, metaText(task));
        paintSymbol(painter, QStringLiteral("chevron.right"), QRectF(box.right() - 20, box.center().y() - 5, 10, 10),
                    theme::white(0.3), QFont::Medium);
    }
}

void ProjectTaskRows::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    for (int row = 0; row < m_tasks.size(); ++row) {
        const Item task = m_tasks.at(row);
        if (checkboxRect(row).adjusted(-3, -3, 3, 3).contains(point)) {
            if (m_actions.onToggle)
                m_actions.onToggle(task, !task.complete);
            return;
        }
        if (rowRect(row).contains(point)) {
            if (m_actions.onOpen)
                m_actions.onOpen(task);
            return;
        }
    }
}

int ProjectTaskRows::paintedRowCount() const
{
    return int(m_tasks.size());
}

QString ProjectTaskRows::paintedRowKey(int row) const
{
    return m_tasks.at(row).id;
}

QStringList ProjectTaskRows::paintedParts(int) const
{
    return {taskPart, checkboxPart};
}

std::optional<PaintedControl> ProjectTaskRows::paintedPart(int row, const QString &part) const
{
    const Item &task = m_tasks.at(row);
    PaintedControl control;
    if (part == taskPart) {
        control.role = QAccessible::ListItem;
        control.name = shownTaskName(task.name);
        control.description = metaText(task);
        control.rect = rowRect(row);
        return control;
    }
    control.role = QAccessible::CheckBox;
    control.name = QStringLiteral("Complete ") + shownTaskName(task.name);
    control.rect = checkboxRect(row);
    control.checkable = true;
    control.checked = task.complete;
    return control;
}

void ProjectTaskRows::pressPaintedPart(int row, const QString &part)
{
    const Item &task = m_tasks.at(row);
    if (part == taskPart && m_actions.onOpen)
        m_actions.onOpen(task);
    else if (part == checkboxPart && m_actions.onToggle)
        m_actions.onToggle(task, !task.complete);
}

ProjectDetailDrawer::ProjectDetailDrawer(ProjectState &projects, Host host, std::function<QDate()> today,
                                         QWidget *parent)
    : EntityDrawer(QStringLiteral("Project"), 14, parent)
    , m_projects(projects)
    , m_host(std::move(host))
    , m_action(new EntityAction(this))
    , m_name(new TextLabel(QString(), theme::text::title, theme::white(1)))
    , m_status(new TextLabel(QString(), {14, QFont::Medium}, theme::white(1)))
    , m_range(new TextLabel(QString(), {14, QFont::Medium}, theme::white(1)))
    , m_description(new TextLabel(QString(), {14}, theme::white(0.85)))
    , m_goal(new TextLabel(QString(), {14}, theme::white(0.85)))
    , m_timeline(new TextLabel(QString(), {14}, theme::white(0.85)))
    , m_noTasks(new TextLabel(QStringLiteral("No tasks yet"), theme::text::body, theme::white(0.5)))
    , m_groups(new QWidget)
    , m_todoHeader(new TextLabel(QString(), theme::text::fieldLabel, theme::white(0.7)))
    , m_todoEmpty(new TextLabel(QStringLiteral("All tasks completed!"), theme::text::detail, theme::white(0.5)))
    , m_completedHeader(new TextLabel(QString(), theme::text::fieldLabel, theme::white(0.7)))
    , m_completedEmpty(new TextLabel(QStringLiteral("No completed tasks yet"), theme::text::detail, theme::white(0.5)))
    , m_createTask(new EntityButton(QStringLiteral("Create Task"), theme::accent()))
    , m_statusButton(new EntityButton(QString(), projectStatusColor(ProjectStatus::done)))
{
    useBackHeader(QString(), m_host.close);
    setEscapeAction(m_host.close);
    auto *edit = new HeaderLink(HeaderLink::Look::edit);
    headerRow()->addWidget(edit, 0, Qt::AlignVCenter);
    onClick(edit, [this] {
        if (m_project && m_host.edit)
            m_host.edit();
    });
    for (QLabel *label : {m_name, m_description, m_goal, m_timeline})
        label->setWordWrap(true);

    ProjectTaskRows::Actions rowActions{
        [this](const Item &task, bool complete) {
            if (m_host.toggleTask)
                m_host.toggleTask(task, complete);
        },
        [this](const Item &task) {
            if (m_host.openTask)
                m_host.openTask(task);
        },
    };
    m_todo = new ProjectTaskRows(rowActions, today);
    m_todo->setAccessibleName(QStringLiteral("To Do"));
    m_completed = new ProjectTaskRows(rowActions, today);
    m_completed->setAccessibleName(QStringLiteral("Completed"));

    content()->addWidget(block(QStringLiteral("Project Name"), m_name));
    auto *statusRow = new QWidget;
    auto *statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(8);
    auto *dot = new Swatch(8, 4);
    m_statusDot = dot;
    statusLayout->addWidget(dot);
    statusLayout->addWidget(m_status, 1);
    auto *statusBlock = new QWidget;
    auto *statusColumn = new QVBoxLayout(statusBlock);
    statusColumn->setContentsMargins(0, 0, 0, 0);
    statusColumn->setSpacing(4);
    statusColumn->addWidget(new TextLabel(QStringLiteral("Status"), theme::text::fieldLabel, theme::white(0.7)));
    statusColumn->addWidget(statusRow);
    content()->addWidget(statusBlock);

    auto *rangeRow = new QWidget;
    auto *rangeLayout = new QHBoxLayout(rangeRow);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    rangeLayout->setSpacing(8);
    m_rangeSwatch = new Swatch(14, 3);
    rangeLayout->addWidget(m_rangeSwatch);
    rangeLayout->addWidget(m_range, 1);
    m_rangeBlock = new QWidget;
    auto *rangeColumn = new QVBoxLayout(m_rangeBlock);
    rangeColumn->setContentsMargins(0, 0, 0, 0);
    rangeColumn->setSpacing(4);
    rangeColumn->addWidget(new TextLabel(QStringLiteral("Date Range"), theme::text::fieldLabel, theme::white(0.7)));
    rangeColumn->addWidget(rangeRow);
    content()->addWidget(m_rangeBlock);
    m_descriptionBlock = block(QStringLiteral("Description"), m_description);
    m_goalBlock = block(QStringLiteral("Goal"), m_goal);
    m_timelineBlock = block(QStringLiteral("Timeline"), m_timeline);
    content()->addWidget(m_descriptionBlock);
    content()->addWidget(m_goalBlock);
    content()->addWidget(m_timelineBlock);

    auto *tasks = new QWidget;
    auto *tasksColumn = new QVBoxLayout(tasks);
    tasksColumn->setContentsMargins(0, 6, 0, 0);
    tasksColumn->setSpacing(8);
    auto *noTasks = block(QStringLiteral("Tasks"), m_noTasks);
    m_noTasks->setContentsMargins(0, 8, 0, 8);
    tasksColumn->addWidget(noTasks);
    auto *groups = new QVBoxLayout(m_groups);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(14);
    for (auto [header, empty, rows] : {std::tuple{m_todoHeader, m_todoEmpty, m_todo},
                                       std::tuple{m_completedHeader, m_completedEmpty, m_completed}}) {
        auto *group = new QVBoxLayout;
        group->setSpacing(8);
        group->addWidget(header);
        empty->setContentsMargins(0, 6, 0, 6);
        group->addWidget(empty);
        group->addWidget(rows);
        groups->addLayout(group);
    }
    tasksColumn->addWidget(m_groups);
    content()->addWidget(tasks);
    content()->addStretch();

    m_createTask->setSymbol(QStringLiteral("plus.circle.fill"));
    onClick(m_createTask, [this] {
        if (m_project && m_host.createTask)
            m_host.createTask(*m_project);
    });
    onClick(m_statusButton, [this] { toggleStatus(); });
    connect(m_action, &EntityAction::runningChanged, m_statusButton,
            [this](bool running) { m_statusButton->setEnabled(!running); });
    addButton(m_createTask);
    addButton(m_statusButton);
    showProject(std::nullopt, {});
}

QWidget *ProjectDetailDrawer::block(const QString &label, QLabel *value)
{
    auto *widget = new QWidget;
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new TextLabel(label, theme::text::fieldLabel, theme::white(0.7)));
    column->addWidget(value);
    return widget;
}

void ProjectDetailDrawer::showProject(const std::optional<Project> &project, const QList<Item> &tasks)
{
    m_project = project;
    const Project shown =
        project.value_or(Project{QString(), QString(), std::nullopt, ProjectStatus::active, false, std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    m_name->setText(shown.name);
    m_status->setText(statusText(shown.status));
    static_cast<Swatch *>(m_statusDot)->setColors(projectStatusColor(shown.status), QColor());
    const std::optional<QString> range = dateRangeText(shown);
    m_rangeBlock->setVisible(range.has_value());
    m_range->setText(range.value_or(QString()));
    static_cast<Swatch *>(m_rangeSwatch)
        ->setColors(paletteColor(projectColorLight(shown.colorIndex)), paletteColor(projectColor(shown.colorIndex)));
    const auto fill = [](QWidget *block, QLabel *label, const std::optional<QString> &value) {
        const bool shows = value && !value->isEmpty();
        block->setVisible(shows);
        label->setText(value.value_or(QString()));
    };
    fill(m_descriptionBlock, m_description, shown.description);
    fill(m_goalBlock, m_goal, shown.goal);
    fill(m_timelineBlock, m_timeline, shown.timeline);

    const QList<Item> matched = project ? projectTasks(*project, tasks) : QList<Item>();
    QList<Item> todo;
    QList<Item> done;
    for (const Item &task : matched)
        (task.complete ? done : todo).append(task);
    const bool none = matched.isEmpty();
    m_noTasks->parentWidget()->setVisible(none);
    m_groups->setVisible(!none);
    m_todoHeader->setText(QStringLiteral("To Do (%1)").arg(todo.size()));
    m_completedHeader->setText(QStringLiteral("Completed (%1)").arg(done.size()));
    m_todoEmpty->setVisible(todo.isEmpty());
    m_completedEmpty->setVisible(done.isEmpty());
    m_todo->setVisible(!todo.isEmpty());
    m_completed->setVisible(!done.isEmpty());
    m_todo->setTasks(todo);
    m_completed->setTasks(done);

    const bool isDone = shown.status == ProjectStatus::done;
    m_statusButton->setText(isDone ? QStringLiteral("Mark as Active") : QStringLiteral("Mark as Completed"));
    m_statusButton->setAccessibleName(m_statusButton->text());
    m_statusButton->setSymbol(isDone ? QStringLiteral("arrow.turn.up.left") : QStringLiteral("checkmark.circle.fill"));
}

ProjectInput ProjectDetailDrawer::statusToggleInput(const Project &project)
{
    const ProjectStatus next = project.status == ProjectStatus::done ? ProjectStatus::active : ProjectStatus::done;
    ProjectInput input;
    input.name = project.name;
    input.description = project.description;
    input.status = next;
    input.completed = next == ProjectStatus::done;
    input.goal = project.goal;
    input.timeline = project.timeline;
    input.startDate = project.startDate;
    input.endDate = project.endDate;
    input.colorIndex = project.colorIndex;
    return input;
}

void ProjectDetailDrawer::toggleStatus()
{
    if (!m_project)
        return;
    const QString id = m_project->id;
    const ProjectInput input = statusToggleInput(*m_project);
    ProjectState &projects = m_projects;
    m_action->run([&projects, id, input] { return projects.updateProject(id, input); }, m_host.close);
}

} // namespace wenu
