#pragma once

#include "screens/entities/EntityDrawer.h"
#include "screens/entities/EntityForms.h"

#include <optional>

namespace wenu {

class ChoiceChip;
class EntityAction;
class EntityButton;
class GlassTextField;
class HabitState;
class PillSwitch;

// The habit add drawer ("New Habit") and edit drawer ("Edit Habit"): name,
// description, consistency days and the active switch. Each showing starts
// from a fresh form (add) or the habit's stored values (edit).
class HabitDrawer : public EntityDrawer
{
    Q_OBJECT

public:
    HabitDrawer(HabitState &habits, bool editing, std::function<void()> close, QWidget *parent = nullptr);

    // Called whenever the drawer column changes; a new showing refills the form.
    void present(bool shown, const std::optional<Habit> &habit);

    const HabitForm &form() const { return m_form; }
    bool isSaving() const;
    GlassTextField *nameField() const { return m_name; }
    GlassTextField *descriptionField() const { return m_description; }
    const QList<ChoiceChip *> &dayChips() const { return m_days; }
    PillSwitch *activeSwitch() const { return m_active; }
    EntityButton *saveButton() const { return m_save; }
    EntityButton *deleteButton() const { return m_delete; }

private:
    void refill();
    void sync();
    void save();
    void askDelete();

    HabitState &m_habits;
    bool m_editing;
    std::function<void()> m_close;
    HabitForm m_form;
    std::optional<Habit> m_habit;
    EntityAction *m_action;
    GlassTextField *m_name;
    GlassTextField *m_description;
    QList<ChoiceChip *> m_days;
    PillSwitch *m_active;
    EntityButton *m_save;
    EntityButton *m_delete = nullptr;
};

} // namespace wenu
