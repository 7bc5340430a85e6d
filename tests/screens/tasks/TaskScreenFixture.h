/*
 * Gives the task screen tests a working state over an in-memory store and a clock that moves only
 * when told to. Tests put items in through load(), which fills the store and the state alike, and
 * change time through advance(). What the code under test asks for or reports piles up in taps,
 * toggles, moves and errors, in the order it came. The members are built on one another, so their
 * order of declaration is part of the setup.
 */
#pragma once

#include "backend/fake/MemoryTaskStore.h"
#include "base/ManualClock.h"
#include "panel/theme/Animation.h"
#include "screens/tasks/TaskListSection.h"
#include "state/core/StateContext.h"
#include "state/entities/ProjectState.h"
#include "state/tasks/TaskState.h"

#include "support/AwaitTask.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace wenu {

// The task and project states over an in-memory store on a manual clock that stands on
// Thursday, 5 March 2026, 10:00 in Berlin. Animations land at once unless a
// test drives them.
class TaskScreenFixture : public ::testing::Test
{
protected:
    TaskScreenFixture()
    {
        Clock::setCurrent(&clock);
        AnimatedValue::setAnimationsEnabled(false);
    }
    // The current clock and the animation switch are static and would carry over into the next
    // test. This body runs before the members are destroyed, so the current clock is unset while
    // it still exists.
    ~TaskScreenFixture() override
    {
        AnimatedValue::setAnimationsEnabled(true);
        Clock::setCurrent(nullptr);
    }

    // Midnight in Berlin. Counting on from the 1st lets numbers run past the month: 32 is 1 April
    // and 0 is 28 February.
    static QDateTime day(int dayOfMarch)
    {
        return QDate(2026, 3, 1).addDays(dayOfMarch - 1).startOfDay(QTimeZone("Europe/Berlin"));
    }

    // The default day is the clock's today; std::nullopt leaves the item without a date. The name
    // equals the id until a test changes it.
    static Item task(const QString &id, std::optional<int> dayOfMarch = 5)
    {
        Item item{};
        item.id = id;
        item.userId = QStringLiteral("ada");
        item.name = id;
        item.type = ItemType::task;
        item.priority = Priority::medium;
        if (dayOfMarch)
            item.calendarDate = day(*dayOfMarch);
        return item;
    }

    static Project project(const QString &id, const QString &name)
    {
        Project made{};
        made.id = id;
        made.name = name;
        made.status = ProjectStatus::active;
        return made;
    }

    // Shows items as loaded and stored, numbered in their order.
    void load(QList<Item> items)
    {
        // The first item gets one step and the second two, so the indexes rise evenly and none is
        // 0.
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i].sortIndex = (i + 1) * TaskState::sortIndexStep;
        store.items = items;
        tasks.showLoadedTasks(items);
    }

    QStringList taskIds() const
    {
        QStringList ids;
        for (const Item &item : tasks.tasks())
            ids << item.id;
        return ids;
    }

    void advance(int ms) { clock.advance(std::chrono::milliseconds(ms)); }

    // A task list's actions that record what they are asked.
    TaskListSection::Actions recordingActions()
    {
        return {[this](const Item &item) { taps << item.id; },
                [this](const Item &item, bool complete) {
                    toggles.append({item.id, complete});
                },
                [this](const QString &id, qsizetype index) {
                    moves.append({id, index});
                }};
    }
    QStringList taps;
    QList<std::pair<QString, bool>> toggles;
    QList<std::pair<QString, qsizetype>> moves;

    // Berlin is one hour ahead of UTC on this date, so the clock holds 09:00 UTC.
    ManualClock clock{QDateTime(QDate(2026, 3, 5), QTime(10, 0), QTimeZone("Europe/Berlin")).toUTC()};
    MemoryTaskStore store{clock};
    // Declared before the context, whose callback writes to it.
    QStringList errors;
    StateContext context{clock, [this](const QString &message) { errors << message; }};
    // Both states are declared after the store and the context they are given, so they are
    // destroyed before them.
    TaskState tasks{store, context};
    ProjectState projects{store, context};
    const QTimeZone berlin{"Europe/Berlin"};
};

} // namespace wenu
