/*
 * Maps drawer slots to their animation and name, and drawer requests to the slot that shows them.
 * The functions are plain switches without state, and each has a fallback after the switch for
 * values outside the enum. The switches have no default, so a compiler can warn when a new
 * enumerator is missing from one of them.
 */
#include "panel/ports/DrawerSlot.h"

namespace wenu::panel {

// Slots of one feature return the same height key, so projectAdd, projectView and projectEdit all
// report into project. Every drawer slides with the same spring; they differ in the fade. The task
// editor fades on the slide's spring, noteAdd and insights use drawerColumnFade, and the others
// have none.
DrawerPresentation presentation(DrawerSlot slot)
{
    using Key = DrawerHeightKey;
    switch (slot) {
    case DrawerSlot::taskEditor:
        // The only drawer whose fade rides on its own spring.
        return {Key::taskEditor, theme::motion::drawerSlide, theme::motion::drawerSlide};
    case DrawerSlot::workSession: return {Key::workSession, theme::motion::drawerSlide, std::nullopt};
    case DrawerSlot::settings: return {Key::settings, theme::motion::drawerSlide, std::nullopt};
    case DrawerSlot::projectAdd:
    case DrawerSlot::projectView:
    case DrawerSlot::projectEdit: return {Key::project, theme::motion::drawerSlide, std::nullopt};
    case DrawerSlot::habitAdd:
    case DrawerSlot::habitEdit: return {Key::habit, theme::motion::drawerSlide, std::nullopt};
    case DrawerSlot::noteAdd: return {Key::note, theme::motion::drawerSlide, theme::motion::drawerColumnFade};
    case DrawerSlot::noteView:
    case DrawerSlot::noteEdit: return {Key::note, theme::motion::drawerSlide, std::nullopt};
    case DrawerSlot::insights: return {Key::insights, theme::motion::drawerSlide, theme::motion::drawerColumnFade};
    }
    // Unlike the task editor's own case, this fallback carries no fade.
    return {Key::taskEditor, theme::motion::drawerSlide, std::nullopt};
}

QString drawerName(DrawerSlot slot)
{
    switch (slot) {
    case DrawerSlot::taskEditor: return QStringLiteral("Task editor");
    case DrawerSlot::workSession: return QStringLiteral("Work session");
    case DrawerSlot::settings: return QStringLiteral("Distraction settings");
    case DrawerSlot::projectAdd: return QStringLiteral("New project");
    case DrawerSlot::projectView: return QStringLiteral("Project");
    case DrawerSlot::projectEdit: return QStringLiteral("Edit project");
    case DrawerSlot::habitAdd: return QStringLiteral("New habit");
    case DrawerSlot::habitEdit: return QStringLiteral("Edit habit");
    case DrawerSlot::noteAdd: return QStringLiteral("New note");
    case DrawerSlot::noteView: return QStringLiteral("Note");
    case DrawerSlot::noteEdit: return QStringLiteral("Edit note");
    case DrawerSlot::insights: return QStringLiteral("Insights");
    }
    return {};
}

// Thirteen kinds share twelve slots, because adding and editing a task both open the task editor.
// The slot alone therefore cannot tell the two apart; code that needs to know has to keep the
// request's kind.
DrawerSlot slotOf(PendingDrawer::Kind kind)
{
    using Kind = PendingDrawer::Kind;
    switch (kind) {
    case Kind::workSession: return DrawerSlot::workSession;
    case Kind::taskEdit:
    case Kind::taskAdd: return DrawerSlot::taskEditor;
    case Kind::projectView: return DrawerSlot::projectView;
    case Kind::projectEdit: return DrawerSlot::projectEdit;
    case Kind::habitEdit: return DrawerSlot::habitEdit;
    case Kind::noteView: return DrawerSlot::noteView;
    case Kind::noteEdit: return DrawerSlot::noteEdit;
    case Kind::settings: return DrawerSlot::settings;
    case Kind::projectAdd: return DrawerSlot::projectAdd;
    case Kind::habitAdd: return DrawerSlot::habitAdd;
    case Kind::noteAdd: return DrawerSlot::noteAdd;
    case Kind::insights: return DrawerSlot::insights;
    }
    return DrawerSlot::taskEditor;
}

} // namespace wenu::panel
