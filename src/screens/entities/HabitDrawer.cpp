/*
 * Runs the drawer that creates a habit or edits and deletes an existing one. The form value is the
 * single source: controls write into it, and sync() sets the chips, the switch and the buttons
 * from it. Presenting the drawer refills the form only when a showing starts. Saving and deleting
 * go through one shared action, whose running state disables the buttons, and the drawer closes
 * through a callback tied to the showing in which the write began.
 */
#include "screens/entities/HabitDrawer.h"

#include "panel/controls/GlassTextField.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/PillSwitch.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"
#include "screens/entities/EntityAction.h"
#include "screens/entities/EntityControls.h"
#include "state/entities/HabitState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace wenu {

namespace {

// The "Active" row sits on a faint rounded panel.
class ActiveRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::white(0.06));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

HabitDrawer::HabitDrawer(HabitState &habits, bool editing, std::function<void()> close, QWidget *parent)
    : EntityDrawer(editing ? QStringLiteral("Edit Habit") : QStringLiteral("New Habit"), 20, parent)
    , m_habits(habits)
    , m_editing(editing)
    , m_close(std::move(close))
    , m_form(HabitForm::fresh())
    , m_action(new EntityAction(this))
    , m_name(new GlassTextField(QStringLiteral("Enter habit name..."), Qt::Horizontal))
    , m_description(new GlassTextField(QStringLiteral("Enter description..."), Qt::Vertical))
    , m_active(new PillSwitch({40, 24}))
    , m_save(
          new EntityButton(editing ? QStringLiteral("Save Changes") : QStringLiteral("Create Habit"), theme::accent()))
{
    useTitleHeader(editing ? QStringLiteral("Edit Habit") : QStringLiteral("New Habit"), m_close);
    m_name->editor()->setAccessibleName(QStringLiteral("Habit Name"));
    m_description->editor()->setAccessibleName(QStringLiteral("Description (Optional)"));
    // The name decides whether saving is allowed, so each change runs sync(); the description
    // affects no other control and is only stored.
    connect(m_name, &GlassTextField::textChanged, this, [this](const QString &text) {
        m_form.name = text;
        sync();
    });
    connect(m_description, &GlassTextField::textChanged, this,
            [this](const QString &text) { m_form.description = text; });
    // Return reaches save() without passing the button, so save() checks the form itself and does
    // not rely on the button being disabled.
    connect(qobject_cast<QLineEdit *>(m_name->editor()), &QLineEdit::returnPressed, this, [this] { save(); });

    auto *dayRow = new QWidget;
    auto *days = new QHBoxLayout(dayRow);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(4);
    const QStringList letters{"S", "M", "T", "W", "T", "F", "S"};
    const QStringList names{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // The loop index is both the form's day number, with 0 for Sunday, and the chip's place in
    // m_days; sync() relies on the two being equal.
    for (int day = 0; day < 7; ++day) {
        auto *chip = new ChoiceChip(ChoiceChip::Shape::dayCircle, letters[day], names[day], theme::accent());
        // The chip's own checked value is ignored: the form's set is flipped, and sync() then
        // shows the chip as the set has it.
        onToggle(chip, [this, day](bool) {
            m_form.toggleDay(day);
            sync();
        });
        days->addWidget(chip);
        m_days.append(chip);
    }
    days->addStretch();

    auto *activeRow = new ActiveRow;
    auto *active = new QHBoxLayout(activeRow);
    active->setContentsMargins(12, 12, 12, 12);
    active->addWidget(new TextLabel(QStringLiteral("Active"), {13, QFont::Medium}, theme::white(1)));
    active->addStretch();
    active->addWidget(m_active);
    m_active->setAccessibleName(QStringLiteral("Active"));
    onToggle(m_active, [this](bool on) {
        m_form.active = on;
        sync();
    });

    content()->addWidget(labelled(QStringLiteral("Habit Name"), m_name));
    content()->addWidget(labelled(QStringLiteral("Description (Optional)"), m_description));
    content()->addWidget(labelled(QStringLiteral("Consistency Days"), dayRow));
    content()->addWidget(activeRow);
    content()->addStretch();

    onClick(m_save, [this] { save(); });
    addButton(m_save);
    // m_delete exists only in the editing drawer, so other code has to test it before use.
    if (editing) {
        m_delete = new EntityButton(QStringLiteral("Delete Habit"), theme::systemRed());
        onClick(m_delete, [this] { askDelete(); });
        markDestructive(m_delete);
        addButton(m_delete);
    }
    connect(m_action, &EntityAction::runningChanged, this, &HabitDrawer::sync);
    refill();
}

bool HabitDrawer::isSaving() const
{
    return m_action->isRunning();
}

// Called on every column change, so most of its work is deciding what to leave alone. A refresh
// during a showing updates the habit that saving and deleting refer to, but not the form, so typed
// text survives.
void HabitDrawer::present(bool shown, const std::optional<Habit> &habit)
{
    // Has to run before any early return, so that a hide is recorded too; otherwise the next
    // opening would not be seen as one.
    const bool opening = markShown(shown);
    if (shown)
        m_habit = habit;
    if (!opening)
        return;
    // Without a habit there is nothing to fill the form from, and the line below would dereference
    // an empty optional.
    if (m_editing && !habit)
        return;
    m_form = m_editing ? HabitForm::of(*habit) : HabitForm::fresh();
    refill();
}

void HabitDrawer::refill()
{
    m_name->setText(m_form.name);
    m_description->setText(m_form.description);
    // Setting the text leaves the cursor at its end, which would scroll a long name so that its
    // beginning is out of view.
    qobject_cast<QLineEdit *>(m_name->editor())->setCursorPosition(0);
    sync();
}

void HabitDrawer::sync()
{
    for (int day = 0; day < m_days.size(); ++day)
        showChecked(m_days[day], m_form.days.contains(day));
    showChecked(m_active, m_form.active);
    // Saving needs a non-blank name and no running write; deleting, below, needs only the latter,
    // so a habit can be deleted while its name field is empty.
    m_save->setEnabled(m_form.canSave() && !m_action->isRunning());
    if (m_delete)
        m_delete->setEnabled(!m_action->isRunning());
}

void HabitDrawer::save()
{
    if (!m_form.canSave() || (m_editing && !m_habit))
        return;
    // The input is taken here as a copy, so typing while the write runs does not alter what is
    // sent.
    const HabitInput input = m_form.toInput();
    // A local reference lets the callbacks capture the state itself and not this drawer, so the
    // write does not depend on the drawer staying alive.
    HabitState &habits = m_habits;
    if (m_editing) {
        const QString id = m_habit->id;
        m_action->run([&habits, id, input] { return habits.updateHabit(id, input); }, closeForThisShowing(m_close));
    } else {
        m_action->run([&habits, input] { return habits.createHabit(input); }, closeForThisShowing(m_close));
    }
}

void HabitDrawer::askDelete()
{
    if (!m_habit || m_action->isRunning())
        return;
    // The id is fixed together with the message, so confirming deletes the habit that was named
    // even if m_habit has changed in the meantime.
    const QString id = m_habit->id;
    const QString message = QStringLiteral("Are you sure you want to delete \"") + m_habit->name
        + QStringLiteral("\"? This action cannot be undone.");
    confirmDelete(QStringLiteral("Delete Habit"), message, [this, id] {
        HabitState &habits = m_habits;
        // The close callback is made on confirmation, when the write starts, and so belongs to the
        // showing in which the user agreed.
        m_action->run([&habits, id] { return habits.deleteHabit(id); }, closeForThisShowing(m_close));
    });
}

} // namespace wenu
