/*
 * Drives MiniPanelView and FullPanelView with real clicks and checks what reaches the model, the
 * callers' actions and the widgets. Section and filter clicks change flags on the shared
 * PanelViewModel, and the views follow those flags whether a click or the test itself set them.
 * Tasks and heights come in through setInput instead. The fixture's clock stands one minute before
 * midnight in Berlin; advancing it turns the day for the task count and wakes the waiting
 * coroutine in the reorder test.
 */
#include "base/ManualClock.h"
#include "panel/content/FullPanelView.h"
#include "panel/content/HeaderIconButton.h"
#include "panel/content/MiniPanelView.h"
#include "panel/content/PanelHeader.h"
#include "panel/content/PanelViewModel.h"
#include "panel/controls/CollapsibleSectionContainer.h"
#include "panel/controls/SymbolButton.h"
#include "panel/theme/Animation.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QtTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// The views are locals of each test and are gone before the model and clock they use. With
// animations off, sizes and open states can be checked right after a change.
class PanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnimatedValue::setAnimationsEnabled(false);
        Clock::setCurrent(&clock);
    }
    void TearDown() override
    {
        // Cleared before the clock member is destroyed, so no pointer to it stays behind.
        Clock::setCurrent(nullptr);
        AnimatedValue::setAnimationsEnabled(true);
    }

    // The zone is named here because the day matters: 23:59 in Berlin is still 3 June, and one
    // more minute makes it 4 June.
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(23, 59), QTimeZone("Europe/Berlin"))};
    PanelViewModel model;
};

// A date of std::nullopt makes an undated task, which counts on any day until it is complete.
Item task(const QString &id, bool complete, std::optional<QDateTime> date)
{
    Item item{};
    item.id = id;
    item.complete = complete;
    item.calendarDate = date;
    return item;
}

TEST_F(PanelsTest, miniStripExpandsOnAnyClickButItsButtons)
{
    QStringList calls;
    MiniPanelView mini(&model, {[&] { calls << "expand"; }, [&] { calls << "account"; }, [&] { calls << "notes"; }});
    // The last value is the strip's height. It holds against the resize to 300 that follows.
    mini.setInput({Profile{"Ada", 0}, {}, 0, false, 125});
    mini.resize(320, 300);
    mini.show();
    EXPECT_EQ(mini.height(), 125);

    QTest::mouseClick(&mini, Qt::LeftButton, {}, QPoint(4, 4)); // padding
    QTest::mouseClick(&mini, Qt::LeftButton, {}, QPoint(100, 110)); // blank area
    QTest::mouseClick(mini.header(), Qt::LeftButton, {}, QPoint(10, 10)); // greeting
    // A button's click must not also reach the strip behind it, or the list would hold further
    // "expand" entries.
    QTest::mouseClick(mini.header()->settingsButton(), Qt::LeftButton);
    QTest::mouseClick(mini.header()->notificationsButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{"expand", "expand", "expand", "account", "notes"}));

    mini.setInput({Profile{"Ada", 0}, {}, 0, false, 60});
    EXPECT_EQ(mini.height(), 60); // exactly `height`, whatever the header needs
}

TEST_F(PanelsTest, tasksLeftCountsAroundMidnight)
{
    const QTimeZone berlin("Europe/Berlin");
    // At 23:59 on 3 June the undated task and today's count, which makes 2. Tomorrow's,
    // yesterday's and the completed one do not.
    const QList<Item> tasks = {
        task("undated", false, std::nullopt),
        task("today", false, QDateTime(QDate(2024, 6, 3), QTime(8, 0), berlin)),
        task("tomorrow", false, QDateTime(QDate(2024, 6, 4), QTime(0, 30), berlin)),
        task("yesterday", false, QDateTime(QDate(2024, 6, 2), QTime(23, 0), berlin)),
        task("done", true, std::nullopt),
    };
    FullPanelView full(&model, {});
    full.setInput({Profile{"Ada", 0}, tasks, {}, {}, 0, false, std::nullopt, 88});
    EXPECT_EQ(full.header()->input().tasksLeft, 2);
    clock.advance(std::chrono::minutes(1)); // 00:00 on 4 June
    // The input is the same, but setting it again counts against the new day: the task of 3 June
    // drops out and the one of 4 June comes in.
    full.setInput(full.input());
    EXPECT_EQ(full.header()->input().tasksLeft, 2); // undated and tomorrow's
    full.setInput({Profile{"Ada", 0}, {task("done", true, std::nullopt)}, {}, {}, 0, false, std::nullopt, 88});
    EXPECT_EQ(full.header()->input().tasksLeft, 0);
}

TEST_F(PanelsTest, sectionTogglesGoThroughTheModel)
{
    FullPanelView full(&model, {});
    full.resize(320, 700);
    full.show();
    // The sections come in the order tasks, work sessions, projects.
    ASSERT_EQ(full.sections().size(), 3);
    EXPECT_EQ(full.sections()[1]->objectName(), "workSessionsSection");
    EXPECT_TRUE(full.section(CollapsibleSection::tasks)->isExpanded());
    EXPECT_FALSE(full.section(CollapsibleSection::projects)->isExpanded());

    // Sections open and close independently. The first click leaves tasks and projects open, the
    // second closes tasks, and projects alone remains; if opening one closed the others, tasks
    // would be left instead.
    QTest::mouseClick(full.section(CollapsibleSection::projects)->titleButton(), Qt::LeftButton);
    QTest::mouseClick(full.section(CollapsibleSection::tasks)->titleButton(), Qt::LeftButton);
    EXPECT_EQ(model.expandedSections(), QSet<CollapsibleSection>{CollapsibleSection::projects});
    EXPECT_TRUE(full.section(CollapsibleSection::projects)->isExpanded());
    EXPECT_FALSE(full.section(CollapsibleSection::tasks)->isExpanded());

    // Sections the full panel does not show change nothing in it.
    model.setExpandedSections({CollapsibleSection::insights, CollapsibleSection::notes, CollapsibleSection::habits});
    // The new set replaces the old one, so projects closes too, and none of the three names opens
    // anything here.
    for (CollapsibleSectionContainer *section : full.sections())
        EXPECT_FALSE(section->isExpanded());
    EXPECT_EQ(full.bottomSpacer()->height(), 88 - 88 + 60); // default footer height 0
    // The footer height is now 88, so the spacer is 88 + 60 = 148, against 0 + 60 before.
    full.setInput({Profile{}, {}, {}, {}, 0, false, std::nullopt, 88});
    EXPECT_EQ(full.bottomSpacer()->height(), 148);
}

TEST_F(PanelsTest, taskFilterToggleSequence)
{
    model.setExpandedSections({CollapsibleSection::tasks});
    // Recurring is on before the first tap, so the button starts out lit.
    model.setTasksShowRecurring(true);
    FullPanelView full(&model, {});
    full.resize(320, 700);
    full.show();
    SectionHeaderButton *filter = full.headerButtons(CollapsibleSection::tasks)[1];
    EXPECT_EQ(filter->symbolName(), "line.3.horizontal.decrease");
    EXPECT_TRUE(filter->isActive());

    // The second tap clears both flags, not just the calendar. The third brings back the calendar
    // alone, so the recurring flag is not remembered.
    const struct
    {
        bool calendar, recurring;
    } afterTap[] = {{true, true}, {false, false}, {true, false}};
    for (const auto &expected : afterTap) {
        QTest::mouseClick(filter, Qt::LeftButton);
        EXPECT_EQ(model.tasksCalendarExpanded(), expected.calendar);
        EXPECT_EQ(model.tasksShowRecurring(), expected.recurring);
        EXPECT_EQ(filter->isActive(), expected.calendar || expected.recurring);
    }
}

TEST_F(PanelsTest, headerButtonsFollowTheirFlags)
{
    QStringList calls;
    FullPanelView::Actions actions;
    actions.onAdd = [&] { calls << "add"; };
    actions.onOpenSettings = [&] { calls << "settings"; };
    actions.onOpenTaskStats = [&] { calls << "taskStats"; };
    actions.onOpenWorkSessionStats = [&] { calls << "sessionStats"; };
    // Adding a project goes through a callback on the model, while the other four are actions
    // given to the view.
    model.openProjectAdd = [&] { calls << "projectAdd"; };
    model.setExpandedSections(
        {CollapsibleSection::tasks, CollapsibleSection::workSessions, CollapsibleSection::projects});
    FullPanelView full(&model, actions);
    full.resize(320, 900);
    full.show();

    const auto tasks = full.headerButtons(CollapsibleSection::tasks);
    const auto sessions = full.headerButtons(CollapsibleSection::workSessions);
    const auto projects = full.headerButtons(CollapsibleSection::projects);
    // The flags change after the view is built, so the buttons must follow the model and not just
    // read it once.
    model.setIsShowingTaskStats(true);
    model.setIsShowingWorkSessionStats(true);
    model.setIsSettingsDrawerOpen(true);
    EXPECT_TRUE(tasks[0]->isActive());
    EXPECT_TRUE(sessions[0]->isActive());
    EXPECT_TRUE(sessions[2]->isActive());
    EXPECT_FALSE(tasks[2]->isActive()); // "plus" is never lit
    EXPECT_FALSE(projects[0]->isActive());

    // This button toggles a model flag and runs none of the actions, so it leaves no entry in the
    // list of calls.
    sessions[1]->click();
    EXPECT_TRUE(model.workSessionsCalendarExpanded());
    EXPECT_TRUE(sessions[1]->isActive());
    // Three of these buttons are lit at this point and still run their action. The loop's order is
    // the order expected in the list.
    for (SectionHeaderButton *button : {tasks[0], tasks[2], sessions[0], sessions[2], projects[0]})
        button->click();
    EXPECT_EQ(calls, (QStringList{"taskStats", "add", "sessionStats", "settings", "projectAdd"}));
}

TEST_F(PanelsTest, sectionsRunningPastTheEdgeShowTheyScroll)
{
    model.setExpandedSections(
        {CollapsibleSection::tasks, CollapsibleSection::workSessions, CollapsibleSection::projects});
    // The third argument supplies the body of each section; fixed heights make the content's
    // length certain.
    FullPanelView full(&model, {}, [](CollapsibleSection) {
        auto *body = new QWidget;
        body->setFixedHeight(400);
        return body;
    });
    full.resize(320, 500);
    full.show();
    QScrollBar *bar = full.scrollArea()->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible()); // three open bodies of 400 px in a 500 px panel
    EXPECT_GT(bar->maximum(), 0);

    model.setExpandedSections({});
    full.resize(320, 900);
    // Layout changes are posted as events, so they have to be handled before the bar's visibility
    // is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible()); // all of it shows: no sign
}

TEST_F(PanelsTest, reorderStartsTheStateTaskWithoutWaiting)
{
    QString movedId;
    int movedTo = -1;
    // The coroutine goes on using the lambda's captures after it is suspended, so the lambda must
    // stay stored in the model until it ends. The id is taken by value and lives in the coroutine
    // itself.
    model.reorderTasks = [&](QString id, int index) -> QCoro::Task<> {
        co_await sleepFor(std::chrono::seconds(1));
        movedId = id;
        movedTo = index;
    };
    FullPanelView full(&model, {});
    full.reorderTask("t1", 3);
    // reorderTask has returned while the coroutine still sleeps, so nothing is recorded yet.
    EXPECT_EQ(movedTo, -1);
    // Advancing the clock resumes the coroutine within this call; no event loop has to run.
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(movedId, "t1");
    EXPECT_EQ(movedTo, 3);
}

} // namespace
