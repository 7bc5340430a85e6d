/*
 * Builds the drawer's widgets and ties them to a TaskEditor in both directions. What the user
 * types, picks or clicks goes straight to an editor method, and the widgets are set from the
 * editor's form when it signals. Two signals split that work: formRefilled runs refill(), which
 * writes the text fields and scrolls to the top, while changed runs sync(), which updates pickers,
 * visibility, labels and button states and then refits the height. Text is left out of sync() so
 * that an ordinary change does not rewrite a field while the user types in it. The editor is held
 * by reference and must outlive the drawer.
 */
#include "screens/tasks/TaskEditorDrawer.h"

#include "panel/controls/DrawerFrame.h"
#include "panel/controls/DrawerHeightFit.h"
#include "panel/controls/GlassDatePicker.h"
#include "panel/controls/GlassDropdown.h"
#include "panel/controls/GlassHeaderButton.h"
#include "panel/controls/GlassSegmentedPicker.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/PillSwitch.h"
#include "panel/controls/ScrollHint.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/controls/TintedButton.h"
#include "panel/theme/Theme.h"
#include "screens/tasks/SubtaskSectionWidget.h"
#include "screens/tasks/TaskEditor.h"
#include "screens/tasks/TaskEditorControls.h"
#include "screens/tasks/TaskRowLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wenu {

namespace {

constexpr int padding = 20;
constexpr int blockSpacing = 16;

// Offers the two item types, labelled by their raw value with the first letter raised, so "task"
// would read "Task". An empty raw value stays empty.
OptionList itemTypeOptions()
{
    OptionList options;
    for (const ItemType type : {ItemType::task, ItemType::event})
        options.options.append(QVariant::fromValue(type));
    options.label = [](const QVariant &value) {
        const QString raw = rawValue(value.value<ItemType>());
        return raw.left(1).toUpper() + raw.mid(1);
    };
    return options;
}

OptionList priorityOptions()
{
    OptionList options;
    for (const Priority priority : allCases<Priority>())
        options.options.append(QVariant::fromValue(priority));
    options.label = [](const QVariant &value) { return priorityName(value.value<Priority>()); };
    return options;
}

// Gives the QLineEdit inside a field, or null when the field's editor is of another class. The
// callers use the result unchecked, so pass one-line fields such as the name and the estimate, not
// the notes.
QLineEdit *lineOf(GlassTextField *field)
{
    return qobject_cast<QLineEdit *>(field->editor());
}

} // namespace

// The order of steps matters here: buildForm() creates the controls that the height fit, the
// scroll area and the reading order use, and the layouts must have adopted the widgets before the
// first sync() shows or hides them.
TaskEditorDrawer::TaskEditorDrawer(TaskEditor &editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_frame(new DrawerFrame(this))
    , m_title(new TextLabel(QString(), theme::text::drawerTitle, theme::white(1)))
    , m_close(new SymbolButton(QStringLiteral("xmark"), 12, QFont::Medium))
    , m_parentLink(new ParentTaskLink)
    , m_scroll(new QScrollArea)
    , m_submit(new TintedButton(QString(), theme::accent()))
    , m_delete(new TintedButton(QStringLiteral("Delete Task"), theme::systemRed()))
{
    setAccessibleName(QStringLiteral("Task editor"));
    // The frame is the background and belongs to no layout; resizeEvent() keeps it at the drawer's
    // size.
    m_frame->lower();
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setColors(theme::white(0.6), theme::white(1.0));
    m_close->setHoverScale(1);
    m_close->setFocusPolicy(Qt::TabFocus);
    onClick(m_close, [this] { m_editor.close(); });
    onClick(m_parentLink, [this] { m_editor.openParentTask(); });
    onClick(m_submit, [this] { m_editor.submit(); });
    onClick(m_delete, [this] { m_editor.deleteTask(); });
    markDestructive(m_delete);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_close, 0, Qt::AlignVCenter);
    auto *header = new QVBoxLayout;
    // sizeHint() adds up the same gaps by hand: 6 here, 10 between the buttons, and the padding
    // and block spacing of the column. Change them together.
    header->setSpacing(6);
    header->addLayout(titleRow);
    header->addWidget(m_parentLink);

    m_form = buildForm();
    m_heightFit = new DrawerHeightFit(*this, *m_form);
    connect(m_heightFit, &DrawerHeightFit::heightChanged, this, &TaskEditorDrawer::heightChanged);
    setSeeThroughContent(m_scroll, m_form);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_submit);
    buttons->addWidget(m_delete);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(blockSpacing);
    column->addLayout(header);
    // The stretch of 1 gives spare height to the form, so the title and the buttons keep their
    // size while the form scrolls between them.
    column->addLayout(formWithScrollHint(m_scroll, m_scrollHint), 1);
    column->addLayout(buttons);

    // Reading order: the close button, the parent link, the form, then the buttons.
    // The pickers' faces take the keyboard too.
    for (QWidget *face : {static_cast<QWidget *>(m_project->header()), static_cast<QWidget *>(m_dueDate->header())})
        face->setFocusPolicy(Qt::TabFocus);
    QList<QWidget *> order{m_close,    m_parentLink,        m_name->editor(), m_type,
                           m_priority, m_project->header(), m_recurring};
    // The chips come right after the recurring switch that reveals them, and before the due date.
    for (WeekdayChip *chip : std::as_const(m_chips))
        order.append(chip);
    order << m_dueDate->header() << m_estimate->editor() << m_notes->editor() << m_subtasks << m_submit << m_delete;
    setReadingOrder(order);

    connect(&editor, &TaskEditor::formRefilled, this, &TaskEditorDrawer::refill);
    connect(&editor, &TaskEditor::changed, this, &TaskEditorDrawer::sync);
    // The editor may already hold a filled form before the connections above exist, so both passes
    // run once by hand. A widget without a parent would open as a window of its own when made
    // visible, so this must stay below the layouts.
    refill();
    sync();
}

// Stacks a label over its control in one block, so that hiding the block hides both. The block has
// no parent yet; the caller puts it into a layout, which takes it over.
QWidget *TaskEditorDrawer::section(const QString &label, QWidget *control)
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new TextLabel(label, theme::text::fieldLabel, theme::white(0.7)));
    column->addWidget(control);
    return block;
}

// Creates the form's controls, connects each to its editor setter and stacks them in one column.
// The starting values given to the pickers are placeholders that the constructor's refill() and
// sync() replace with the editor's.
QWidget *TaskEditorDrawer::buildForm()
{
    auto *form = new QWidget;
    m_name = new GlassTextField(QStringLiteral("What needs to be done?"), Qt::Horizontal);
    m_name->editor()->setAccessibleName(QStringLiteral("Task Name"));
    connect(m_name, &GlassTextField::textChanged, this, [this](const QString &text) { m_editor.setName(text); });
    connect(lineOf(m_name), &QLineEdit::returnPressed, this, [this] { m_editor.submit(); });

    m_type = new GlassSegmentedPicker(QVariant::fromValue(ItemType::task), itemTypeOptions(), theme::accent());
    m_type->setAccessibleName(QStringLiteral("Type"));
    connect(m_type, &GlassSegmentedPicker::selectionChanged, this,
            [this](const QVariant &value) { m_editor.setType(value.value<ItemType>()); });
    m_priority = new GlassSegmentedPicker(QVariant::fromValue(Priority::medium), priorityOptions(), theme::accent());
    m_priority->setAccessibleName(QStringLiteral("Priority"));
    connect(m_priority, &GlassSegmentedPicker::selectionChanged, this,
            [this](const QVariant &value) { m_editor.setPriority(value.value<Priority>()); });

    OptionList projects;
    // The dropdown's values are bare project ids. The name is looked up at the moment of the call,
    // so m_projectNames must be current before the dropdown needs a label; an unknown id gives an
    // empty string.
    projects.label = [this](const QVariant &id) { return m_projectNames.value(id.toString()); };
    m_project = new GlassDropdown(std::nullopt, projects, QStringLiteral("No Project"), theme::accent());
    m_project->setAccessibleName(QStringLiteral("Project (Optional)"));
    connect(m_project, &GlassDropdown::selectionChanged, this, [this](const std::optional<QVariant> &id) {
        if (!id) {
            m_editor.chooseProject(std::nullopt);
            return;
        }
        // The id is turned back into a whole project from the editor's current list. If the list
        // no longer has that id, the editor is not told of any choice.
        for (const Project &project : m_editor.projects()) {
            if (project.id == id->toString()) {
                m_editor.chooseProject(project);
                return;
            }
        }
    });

    m_recurring = new PillSwitch({32, 20});
    m_recurring->setAccessibleName(QStringLiteral("Recurring Task"));
    onToggle(m_recurring, [this](bool on) { m_editor.setRecurring(on); });
    auto *recurrence = new QWidget;
    auto *switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(0, 0, 0, 0);
    switchRow->addWidget(new TextLabel(QStringLiteral("Recurring Task"), theme::text::fieldLabel, theme::white(0.7)));
    switchRow->addStretch();
    switchRow->addWidget(m_recurring);
    m_chipRow = new QWidget;
    auto *chips = new QHBoxLayout(m_chipRow);
    chips->setContentsMargins(0, 4, 0, 0);
    chips->setSpacing(6);
    const QStringList letters{"S", "M", "T", "W", "T", "F", "S"};
    const QStringList days{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // The index is the day number throughout: 0 is Sunday and 6 is Saturday. It is passed to the
    // editor, and sync() uses a chip's place in m_chips to look the day up in selectedDays, so the
    // chips must be appended in this order. Wednesday, for example, is 3 in both directions.
    for (int day = 0; day < 7; ++day) {
        auto *chip = new WeekdayChip(letters[day], days[day]);
        // The editor gets just the day number, not the chip's new state; sync() then sets the chip
        // from the form.
        onToggle(chip, [this, day](bool) { m_editor.toggleRecurringDay(day); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch();
    auto *recurrenceColumn = new QVBoxLayout(recurrence);
    recurrenceColumn->setContentsMargins(0, 0, 0, 0);
    recurrenceColumn->setSpacing(0);
    recurrenceColumn->addLayout(switchRow);
    recurrenceColumn->addWidget(m_chipRow);

    m_dueDate = new GlassDatePicker(QDateTime(), theme::accent());
    m_dueDate->setAccessibleName(QStringLiteral("Due Date"));
    connect(m_dueDate, &GlassDatePicker::selectedDateChanged, this,
            [this](const QDateTime &date) { m_editor.setDueDate(date); });
    // The block is kept, not just the picker, because sync() hides the label along with it for a
    // recurring item.
    m_dueSection = section(QStringLiteral("Due Date"), m_dueDate);

    m_estimate = new GlassTextField(QStringLiteral("e.g., 30"), Qt::Horizontal);
    m_estimate->editor()->setAccessibleName(QStringLiteral("Estimated Time (minutes)"));
    connect(m_estimate, &GlassTextField::textChanged, this,
            [this](const QString &text) { m_editor.setEstimate(text); });
    connect(lineOf(m_estimate), &QLineEdit::returnPressed, this, [this] { m_editor.submit(); });

    // Unlike the two one-line fields, the notes have no Return connection, so Return there does
    // not submit.
    m_notes = new GlassTextField(QStringLiteral("Add more details..."), Qt::Vertical);
    m_notes->editor()->setAccessibleName(QStringLiteral("Notes (Optional)"));
    connect(m_notes, &GlassTextField::textChanged, this, [this](const QString &text) { m_editor.setNotes(text); });

    m_subtasks = new SubtaskSectionWidget(m_editor.subtasks());

    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(section(QStringLiteral("Task Name"), m_name));
    column->addWidget(section(QStringLiteral("Type"), m_type));
    column->addWidget(section(QStringLiteral("Priority"), m_priority));
    column->addWidget(section(QStringLiteral("Project (Optional)"), m_project));
    column->addWidget(recurrence);
    column->addWidget(m_dueSection);
    column->addWidget(section(QStringLiteral("Estimated Time (minutes)"), m_estimate));
    column->addWidget(section(QStringLiteral("Notes (Optional)"), m_notes));
    column->addWidget(m_subtasks);
    // Takes up spare height below the last section, so the sections are not spread apart when the
    // form is shorter than the scroll area.
    column->addStretch();
    return form;
}

// Writes a fresh filling into the text fields and the date picker. It runs when the editor signals
// that the form was filled anew, and replaces whatever the fields held.
void TaskEditorDrawer::refill()
{
    const TaskEditorForm &form = m_editor.form();
    m_name->setText(form.name);
    m_estimate->setText(form.estimate);
    m_notes->setText(form.notes);
    // A long name shows from its start.
    for (GlassTextField *field : {m_name, m_estimate})
        lineOf(field)->setCursorPosition(0);
    m_dueDate->setSelectedDate(form.dueDate.toLocalTime());
    // The scroll area is reused between fillings, so without this a new item would open at the
    // place where the last one was left.
    m_scroll->verticalScrollBar()->setValue(0);
}

// Brings the dropdown's rows and its selection in line with the editor. It runs at every sync(),
// so options are rebuilt just when the ids, their order or a name differ from the last time.
void TaskEditorDrawer::syncProjects()
{
    QList<QString> ids;
    QHash<QString, QString> names;
    for (const Project &project : m_editor.projects()) {
        ids.append(project.id);
        names.insert(project.id, project.name);
    }
    const std::optional<Project> &selected = m_editor.form().selectedProject;
    // The selected project may be absent from the list, so its name is added for the label without
    // making it a row. With a and b listed and c selected, there are three names but two options.
    // If the id is listed too, the name from the form wins.
    if (selected)
        names.insert(selected->id, selected->name);
    const std::optional<QVariant> selection = selected ? std::optional(QVariant(selected->id)) : std::nullopt;
    if (ids != m_projectIds || names != m_projectNames) {
        // The names are stored before the options are set, because the dropdown's label function
        // reads them from this member.
        m_projectIds = ids;
        m_projectNames = names;
        QList<QVariant> options;
        for (const QString &id : std::as_const(ids))
            options.append(id);
        m_project->setOptions(options);
    }
    // The selection follows the options and names, so that its id can already be given a label.
    if (m_project->selection() != selection)
        m_project->setSelection(selection);
}

// Makes the widgets match the editor's state, apart from the text fields. It can run at any time
// and as often as needed, since it derives everything from the editor and leaves a picker alone
// when it already shows the form's value.
void TaskEditorDrawer::sync()
{
    const TaskEditorForm &form = m_editor.form();
    m_title->setText(m_editor.title());
    // Empty when the item has no parent or the parent is not listed; the link is then hidden and
    // keeps its old name unseen.
    const std::optional<Item> parent = m_editor.parentTask();
    m_parentLink->setVisible(parent.has_value());
    if (parent)
        m_parentLink->setParentName(TaskRowLook::shownName(parent->name));
    if (m_type->selection().value<ItemType>() != form.type)
        m_type->setSelection(QVariant::fromValue(form.type));
    if (m_priority->selection().value<Priority>() != form.priority)
        m_priority->setSelection(QVariant::fromValue(form.priority));
    syncProjects();
    showChecked(m_recurring, form.isRecurring);
    m_chipRow->setVisible(form.isRecurring);
    for (int day = 0; day < m_chips.size(); ++day)
        showChecked(m_chips[day], form.selectedDays.contains(day));
    m_dueSection->setVisible(m_editor.showsDueDate());
    // QDateTime compares moments, not clock readings, so a date kept in UTC equals the same one
    // shown in local time: 12:00 UTC matches 14:00 at UTC+2. The picker is set just when the
    // moment itself differs.
    if (m_dueDate->selectedDate() != form.dueDate)
        m_dueDate->setSelectedDate(form.dueDate.toLocalTime());
    m_subtasks->setVisible(m_editor.showsSubtasks());
    m_submit->setText(m_editor.submitLabel());
    m_submit->setEnabled(m_editor.canSubmit());
    m_delete->setVisible(m_editor.showsDelete());
    m_delete->setEnabled(m_editor.canDelete());
    // Must come last, because the visibility changes above alter the height the form and the
    // drawer ask for.
    m_heightFit->fit();
}

// Adds up the height of the parts and caps it at maxHeight. With a title of 30, a form of 300 and
// buttons of 36 it gives 20 + 30 + 16 + 300 + 16 + 36 + 20 = 438. A form of 700 would give 838, so
// the drawer stays at 580 and the form scrolls.
QSize TaskEditorDrawer::sizeHint() const
{
    const int inner = theme::geometry::drawerWidth - 2 * padding;
    // Text that wraps needs its height measured at the real inner width, which is the drawer's
    // width less the padding on both sides.
    const int form = m_form->hasHeightForWidth() ? m_form->heightForWidth(inner) : m_form->sizeHint().height();
    int header = m_title->sizeHint().height();
    // isHidden() tells whether the link itself was hidden. isVisible() would also be false while
    // the drawer is not yet on screen, and the hint would then come out too short.
    if (!m_parentLink->isHidden())
        header += 6 + m_parentLink->sizeHint().height();
    int buttons = m_submit->sizeHint().height();
    if (!m_delete->isHidden())
        buttons += 10 + m_delete->sizeHint().height();
    const int natural = padding + header + blockSpacing + form + blockSpacing + buttons + padding;
    return QSize(theme::geometry::drawerWidth, qMin(maxHeight, natural));
}

void TaskEditorDrawer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_frame->setGeometry(rect());
}

// Receives keys that the focused child did not accept. Escape closes through the editor and stops
// here; other keys go to the base class, which lets them travel on to the parent.
void TaskEditorDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_editor.close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace wenu
