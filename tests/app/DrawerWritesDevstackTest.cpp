// The drawers that write, as the program builds them over the real state,
// client and stand-in: a write closes its drawer from its own result alone. A
// reload refused after a stored write leaves one row and a closed drawer, and
// the alert names the reload; a refused write stores nothing and keeps the
// drawer open with what was typed.
#include "app/PanelStateAdapter.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/TintedButton.h"
#include "panel/fake/FakeDictation.h"
#include "panel/fake/FakeInsightsFeed.h"
#include "panel/ports/UpdateStatus.h"
#include "panel/ports/WindowSync.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/theme/Animation.h"
#include "screens/entities/EntityControls.h"
#include "screens/entities/EntityScreens.h"
#include "screens/entities/HabitDrawer.h"
#include "screens/entities/NoteDrawer.h"
#include "screens/entities/ProjectFormDrawer.h"
#include "screens/tasks/SubtaskSectionWidget.h"
#include "screens/tasks/TaskEditorDrawer.h"
#include "screens/tasks/TaskScreens.h"
#include "state/AppState.h"

#include "base/NotificationCenter.h"
#include "support/AwaitTask.h"
#include "support/FakeFocusPlatform.h"
#include "support/SupabaseServiceFixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <memory>
#include <ostream>

using namespace wenu;
using panel::DrawerSlot;
using panel::PendingDrawer;

namespace {

// One kind of write: the drawer it is made in (the subtask's form lives in the
// task editor), the table it stores into and what the alert or the form says.
struct DrawerWrite
{
    // Also the suffix of the test's name, and what isSubtask() compares to tell the two writes of
    // the task editor apart.
    const char *name;
    DrawerSlot slot;
    const char *table; // the REST table the row goes to
    const char *reloadFailure; // the alert's start after a refused reload
    const char *writeFailure; // how a refused write starts its message
};

// GoogleTest finds this through the argument's namespace and prints the name in its messages;
// without it a failing parameter would appear as raw bytes.
void PrintTo(const DrawerWrite &write, std::ostream *out)
{
    *out << write.name;
}

// Runs each test body once per DrawerWrite. The helpers below hide where the writes differ: they
// choose the widget, list and message by slot, and isSubtask() splits the two writes that share
// the task editor.
class DrawerWrites : public SupabaseServiceDevstack, public ::testing::WithParamInterface<DrawerWrite>
{
protected:
    void SetUp() override
    {
        // The base goes first, because the sign-in and the state below use the service it
        // provides.
        SupabaseServiceDevstack::SetUp();
        // This switch is static and outlives the test, so TearDown() turns it back on. With it
        // off, a drawer's opening or closing has no running animation to wait for.
        AnimatedValue::setAnimationsEnabled(false);
        signIn(createUser(QStringLiteral("ada@example.test")));
        // Built after the sign-in, so the state starts over a service that already has its user.
        state = std::make_unique<AppState>(*service, realtime, desktop.layers(), clock);
        adapter = std::make_unique<PanelStateAdapter>(*state);
        view = std::make_unique<panel::ContentView>(
            panel::ShellServices{*adapter, window, update, insights, dictation, nullptr, clock});
        const DrawerWrite &c = GetParam();
        if (c.slot == DrawerSlot::taskEditor)
            drawer.reset(buildTaskEditor(*view, state->taskState(), state->projectState(), nullptr));
        else
            drawer.reset(buildEntityDrawer(
                *view, {state->projectState(), state->habitState(), state->noteState(), state->taskState()}, c.slot,
                nullptr));
        // The drawer has no parent, so it is a window of its own that the test sizes, shows and
        // owns. The view still decides whether its slot counts as open.
        drawer->resize(280, 580);
        drawer->show();
    }
    void TearDown() override
    {
        // Undone from the outside in: the drawer was built on the view and the state, the view on
        // the adapter, the adapter on the state. The state goes before the base's TearDown()
        // because it was built on the service.
        drawer.reset();
        view.reset();
        adapter.reset();
        state.reset();
        AnimatedValue::setAnimationsEnabled(true);
        SupabaseServiceDevstack::TearDown();
    }

    // Wrapped in QLatin1String to compare the text; == on two const char pointers would compare
    // addresses.
    bool isSubtask() const { return QLatin1String(GetParam().name) == QLatin1String("Subtask"); }
    template <typename Drawer>
    Drawer *as() const
    {
        // Null when the drawer is of another class. The callers use the result unchecked, so each
        // has to ask for the class that belongs to the current slot.
        return qobject_cast<Drawer *>(drawer.get());
    }
    // Valid for the task editor's slot alone, where the cast succeeds.
    SubtaskSectionWidget *subtaskForm() const { return as<TaskEditorDrawer>()->subtaskSection(); }

    // Opens the drawer; for a subtask, the editor on a stored task with its add form.
    void open()
    {
        const DrawerSlot slot = GetParam().slot;
        if (!isSubtask()) {
            // The last arm stands for the note, the one slot of the parameter list not named
            // before it.
            const auto kind = slot == DrawerSlot::taskEditor ? PendingDrawer::Kind::taskAdd
                : slot == DrawerSlot::projectAdd             ? PendingDrawer::Kind::projectAdd
                : slot == DrawerSlot::habitAdd               ? PendingDrawer::Kind::habitAdd
                                                             : PendingDrawer::Kind::noteAdd;
            view->drawers().requestDrawer(PendingDrawer::of(kind));
            ASSERT_TRUE(isOpen());
            return;
        }
        // A subtask needs a stored task to hang on. It is created through the state, so it makes
        // requests on the same table as the write under test; the tests therefore arm their
        // refusal after open().
        ItemInput parent{};
        parent.name = QStringLiteral("Clean the flat");
        parent.type = ItemType::task;
        parent.priority = Priority::medium;
        ASSERT_TRUE(awaitTask(state->taskState().createTask(parent)));
        view->drawers().requestDrawer(PendingDrawer::taskEdit(state->taskState().tasks().first()));
        // The add form is used once the section has stopped loading. isVisibleTo() asks whether
        // the row is hidden within the drawer, whatever the state of the drawer's own window.
        ASSERT_TRUE(waitUntil([this] { return !subtaskForm()->loadingRow()->isVisibleTo(drawer.get()); }));
        QTest::mouseClick(subtaskForm()->addToggle(), Qt::LeftButton);
        ASSERT_TRUE(isOpen());
    }
    bool isOpen() const
    {
        // A finished subtask closes its form while the editor around it may stay, so both have to
        // be open for the write to count as still open.
        if (isSubtask())
            return view->drawers().isShown(DrawerSlot::taskEditor) && subtaskForm()->isFormOpen();
        return view->drawers().isShown(GetParam().slot);
    }
    GlassTextField *nameField() const
    {
        switch (GetParam().slot) {
        case DrawerSlot::taskEditor:
            return isSubtask() ? subtaskForm()->nameField() : as<TaskEditorDrawer>()->nameField();
        case DrawerSlot::projectAdd: return as<ProjectFormDrawer>()->nameField();
        case DrawerSlot::habitAdd: return as<HabitDrawer>()->nameField();
        // Stands for the note, whose field is called a title; the same default is used in the
        // other switches over the slot.
        default: return as<NoteDrawer>()->titleField();
        }
    }
    QWidget *saveButton() const
    {
        switch (GetParam().slot) {
        case DrawerSlot::taskEditor:
            // The cast gives both arms of the conditional one type, since the two buttons are
            // returned as different classes.
            return isSubtask() ? static_cast<QWidget *>(subtaskForm()->addButton())
                               : as<TaskEditorDrawer>()->submitButton();
        case DrawerSlot::projectAdd: return as<ProjectFormDrawer>()->saveButton();
        case DrawerSlot::habitAdd: return as<HabitDrawer>()->saveButton();
        default: return as<NoteDrawer>()->saveButton();
        }
    }
    // The form shows a refused subtask itself; the other writes go to the alert.
    QString failureShown() const
    {
        // The label's text counts only while the label is shown, so text left in a hidden one is
        // not taken for a failure.
        if (isSubtask())
            return subtaskForm()->errorLabel()->isVisibleTo(drawer.get()) ? subtaskForm()->errorLabel()->text()
                                                                          : QString();
        return state->accountState().errorMessage().value_or(QString());
    }
    QString restPath() const { return QStringLiteral("/rest/v1/") + QLatin1String(GetParam().table); }
    // The ids of the rows stored under the name, whoever reads them.
    QStringList storedIds(const QString &name) const
    {
        // Notes keep their name in another column than the other tables.
        const QString column = QLatin1String(GetParam().table) == QLatin1String("notes") ? QStringLiteral("title")
                                                                                         : QStringLiteral("name");
        QStringList ids;
        // Asks the database itself and not the client, so a row that the state failed to show is
        // still found. The table and column are put into the text because SQL cannot bind
        // identifiers; the name is bound. Ids are upper-cased here and in shownIds(), so letter
        // case cannot make the two lists differ.
        for (const QJsonValue &row : devstack.sql(QStringLiteral("SELECT id::text FROM public.%1 WHERE %2 = ?")
                                                      .arg(QLatin1String(GetParam().table), column),
                                                  {name}))
            ids << row[QStringLiteral("id")].toString().toUpper();
        return ids;
    }
    // The ids the state's list shows under the name.
    QStringList shownIds(const QString &name) const
    {
        QStringList ids;
        // The lists hold different record types, and a note has a title where the others have a
        // name, so each call passes its own way to read it.
        const auto collect = [&](const auto &records, const auto &nameOf) {
            for (const auto &record : records) {
                if (nameOf(record) == name)
                    ids << record.id.toUpper();
            }
        };
        switch (GetParam().slot) {
        case DrawerSlot::taskEditor: collect(state->taskState().tasks(), [](const Item &r) { return r.name; }); break;
        case DrawerSlot::projectAdd:
            collect(state->projectState().projects(), [](const Project &r) { return r.name; });
            break;
        case DrawerSlot::habitAdd: collect(state->habitState().habits(), [](const Habit &r) { return r.name; }); break;
        default: collect(state->noteState().notes(), [](const Note &r) { return r.title; }); break;
        }
        return ids;
    }
    // Types the name and presses the save button twice, then waits for the write's end.
    void typeAndSave(const QString &name)
    {
        nameField()->setText(name);
        ASSERT_TRUE(saveButton()->isEnabled());
        QTest::mouseClick(saveButton(), Qt::LeftButton);
        // The second press has to find the button already off. If it got through, a second write
        // would start and the stored row would no longer be single.
        QTest::mouseClick(saveButton(), Qt::LeftButton);
        ASSERT_FALSE(saveButton()->isEnabled()) << "off while the write runs";
        // Either end stops the wait: a refused write enables the button again with the drawer
        // open, a stored one closes the drawer. That lets both tests share this helper.
        ASSERT_TRUE(waitUntil([this] { return saveButton()->isEnabled() || !isOpen(); }));
        // Lets work that was queued as the write ended run before the test looks at the result.
        drainEvents();
    }

    // Declared before realtime, which is initialized from it.
    NotificationCenter center;
    RealtimeNotifications realtime{center};
    FakeFocusPlatform desktop;
    // The plain port classes are enough for the window and the updater, as no check here looks at
    // either.
    panel::WindowSync window;
    panel::UpdateStatus update;
    panel::FakeInsightsFeed insights;
    panel::FakeDictation dictation;
    // These four are built in SetUp() in this order and released in TearDown() in reverse.
    std::unique_ptr<AppState> state;
    std::unique_ptr<PanelStateAdapter> adapter;
    std::unique_ptr<panel::ContentView> view;
    std::unique_ptr<QWidget> drawer;
};

TEST_P(DrawerWrites, AReloadRefusedAfterAStoredWriteLeavesOneRowAndClosesTheDrawer)
{
    open();
    // Armed after open(), so the requests made while opening, such as those for the subtask's
    // parent, cannot use up the refusal. The refused GET is then the reload that follows the
    // write.
    devstack.refuseNext("GET", restPath());
    typeAndSave(QStringLiteral("Water the plants"));
    // The subtask's form closes before the reload behind it has ended.
    ASSERT_TRUE(waitUntil([this] { return state->accountState().errorMessage().has_value(); }));

    const QStringList stored = storedIds(QStringLiteral("Water the plants"));
    // One row also shows that the second press of the save button stored nothing.
    EXPECT_EQ(stored.size(), 1);
    EXPECT_FALSE(isOpen());
    // With the reload refused, the row in the list cannot have come from it, so it has to come
    // from the write's own answer.
    EXPECT_EQ(shownIds(QStringLiteral("Water the plants")), stored) << "the list shows the stored row";
    const QString alert = state->accountState().errorMessage().value_or(QString());
    // Only the start is compared, because the rest of the message depends on the error behind it.
    EXPECT_TRUE(alert.startsWith(QLatin1String(GetParam().reloadFailure))) << alert.toStdString();
}

TEST_P(DrawerWrites, ARefusedWriteStoresNothingAndKeepsTheDrawerWithTheTyping)
{
    open();
    // Armed after open() as well: creating the subtask's parent is itself a POST to this table and
    // would otherwise be the one refused.
    devstack.refuseNext("POST", restPath());
    typeAndSave(QStringLiteral("Water the plants"));

    EXPECT_TRUE(storedIds(QStringLiteral("Water the plants")).isEmpty());
    // A row put into the list ahead of the answer would have to be gone again by now.
    EXPECT_TRUE(shownIds(QStringLiteral("Water the plants")).isEmpty());
    EXPECT_TRUE(isOpen());
    // The typing has to survive the failure, or trying again would mean entering it anew.
    EXPECT_EQ(nameField()->text(), QStringLiteral("Water the plants"));
    EXPECT_TRUE(saveButton()->isEnabled()) << "the user may try again";
    EXPECT_TRUE(failureShown().startsWith(QLatin1String(GetParam().writeFailure))) << failureShown().toStdString();
}

// Five writes times two test bodies give ten tests. Task and Subtask share slot, table and reload
// message and differ in name and write message, so the name has to tell them apart. The names
// become test suffixes, which GoogleTest requires to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Program, DrawerWrites,
                         ::testing::Values(DrawerWrite{"Task", DrawerSlot::taskEditor, "items",
                                                       "Failed to refresh tasks: ", "Could not create task: "},
                                           DrawerWrite{"Subtask", DrawerSlot::taskEditor, "items",
                                                       "Failed to refresh tasks: ", "Failed to create subtask: "},
                                           DrawerWrite{"Project", DrawerSlot::projectAdd, "projects",
                                                       "Failed to load projects: ", "Failed to create project: "},
                                           DrawerWrite{"Habit", DrawerSlot::habitAdd, "habit_definitions",
                                                       "Failed to load habits: ", "Failed to create habit: "},
                                           DrawerWrite{"Note", DrawerSlot::noteAdd, "notes",
                                                       "Failed to load notes: ", "Failed to create note: "}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
