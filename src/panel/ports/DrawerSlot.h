#pragma once

#include "model/Habit.h"
#include "model/Item.h"
#include "model/Note.h"
#include "model/Project.h"
#include "model/WorkSession.h"
#include "panel/theme/Motion.h"

#include <QString>

#include <array>
#include <optional>
#include <variant>

namespace wenu::panel {

// The twelve drawers of the drawer column, bottom of the stack first.
enum class DrawerSlot {
    taskEditor,
    workSession,
    settings,
    projectAdd,
    projectView,
    projectEdit,
    habitAdd,
    habitEdit,
    noteAdd,
    noteView,
    noteEdit,
    insights,
};

inline constexpr std::array<DrawerSlot, 12> allDrawerSlots{
    DrawerSlot::taskEditor,  DrawerSlot::workSession, DrawerSlot::settings, DrawerSlot::projectAdd,
    DrawerSlot::projectView, DrawerSlot::projectEdit, DrawerSlot::habitAdd, DrawerSlot::habitEdit,
    DrawerSlot::noteAdd,     DrawerSlot::noteView,    DrawerSlot::noteEdit, DrawerSlot::insights,
};

// Which measured height a drawer reports into; several drawers share one.
enum class DrawerHeightKey { taskEditor, workSession, settings, project, habit, note, insights };

// How a drawer comes and goes.
struct DrawerPresentation
{
    DrawerHeightKey heightKey;
    // Slides in from the left by its width with this spring.
    theme::Motion slide;
    // The fade that goes with it; none: it takes the animation of whatever
    // changed its flag (the 0.3 s close), or appears at once.
    std::optional<theme::Motion> fade;
};

DrawerPresentation presentation(DrawerSlot slot);
// Stable English name, for placeholders and log lines.
QString drawerName(DrawerSlot slot);

// A drawer to open, with what it shows.
struct PendingDrawer
{
    enum class Kind {
        workSession,
        taskEdit,
        projectView,
        projectEdit,
        habitEdit,
        noteView,
        noteEdit,
        taskAdd,
        settings,
        projectAdd,
        habitAdd,
        noteAdd,
        insights,
    };
    using Subject = std::variant<std::monostate, WorkSessionWithDetails, Item, Project, Habit, Note>;

    Kind kind;
    Subject subject;
    // For taskAdd: the project preset in the editor.
    std::optional<Project> preselectedProject;

    static PendingDrawer of(Kind kind) { return {kind, std::monostate{}, std::nullopt}; }
    static PendingDrawer workSession(WorkSessionWithDetails session)
    {
        return {Kind::workSession, std::move(session), std::nullopt};
    }
    static PendingDrawer taskEdit(Item item) { return {Kind::taskEdit, std::move(item), std::nullopt}; }
    static PendingDrawer projectView(Project project) { return {Kind::projectView, std::move(project), std::nullopt}; }
    static PendingDrawer projectEdit(Project project) { return {Kind::projectEdit, std::move(project), std::nullopt}; }
    static PendingDrawer habitEdit(Habit habit) { return {Kind::habitEdit, std::move(habit), std::nullopt}; }
    static PendingDrawer noteView(Note note) { return {Kind::noteView, std::move(note), std::nullopt}; }
    static PendingDrawer noteEdit(Note note) { return {Kind::noteEdit, std::move(note), std::nullopt}; }

    template <typename T>
    const T &as() const
    {
        return std::get<T>(subject);
    }

    bool operator==(const PendingDrawer &) const = default;
};

DrawerSlot slotOf(PendingDrawer::Kind kind);

} // namespace wenu::panel
