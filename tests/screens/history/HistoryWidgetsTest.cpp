/*
 * Runs the history list, calendar and session drawer as real widgets against FakeSessionHistory,
 * which holds the stored sessions and records renames and deletions. Clicks and keys sent through
 * QTest reach WorkSessionsSection or SessionDetail by way of their widgets, and the tests then
 * read what is shown, what was reported to the callbacks and what the source recorded. A clock set
 * to 20 March 2026, 18:00, decides what counts as today.
 */
#include "HistoryFixture.h"

#include "base/ManualClock.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/PlainButton.h"
#include "panel/controls/SymbolButton.h"
#include "panel/theme/Animation.h"
#include "screens/history/SessionDetail.h"
#include "screens/history/WorkSessionDrawer.h"
#include "screens/history/WorkSessionListView.h"
#include "screens/history/WorkSessionsSection.h"
#include "screens/history/WorkSessionsSectionWidget.h"
#include "screens/history/fake/FakeSessionHistory.h"
#include "screens/rangecalendar/RangeCalendarView.h"
#include "screens/sessiontimeline/SessionFigures.h"
#include "screens/sessiontimeline/SessionTimelineView.h"
#include "support/AwaitTask.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

class HistoryWidgetsTest : public ::testing::Test
{
protected:
    // The switch is static and so shared by the whole test program. It is off during a test
    // because the checks read the widgets right after an action, and the destructor turns it on
    // again for whatever runs next.
    HistoryWidgetsTest() { AnimatedValue::setAnimationsEnabled(false); }
    ~HistoryWidgetsTest() override { AnimatedValue::setAnimationsEnabled(true); }

    // Has to stay above clock: members are initialised in declaration order, and clock takes its
    // time from this one.
    const QDateTime now = at(2026, 3, 20, 18, 0);
    ManualClock clock{now};
    FakeSessionHistory source;
};

TEST_F(HistoryWidgetsTest, ACalendarClickListsThatDaysCardsAndACardClickOpensIt)
{
    source.stored = {storedSession("a", at(2026, 3, 12, 9, 0), 5400, QStringLiteral("Planning")),
                     storedSession("b", at(2026, 3, 12, 14, 0), 1800, QString(QStringLiteral("w")).repeated(10000))};
    source.setCalendarDates({now, std::nullopt, now});
    QStringList opened;
    WorkSessionsSection section(
        source, [&opened](const WorkSessionWithDetails &session) { opened << session.id; }, clock, berlin);
    WorkSessionsSectionWidget widget(section);
    widget.resize(288, 600);
    widget.show();
    // Visibility and mouse clicks mean something only once the window is really shown, so the test
    // stops here if it doesn't appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    EXPECT_FALSE(widget.calendarCard()->isVisible()) << "until the header's calendar button expands it";
    EXPECT_FALSE(widget.list()->isVisible());
    EXPECT_EQ(widget.message()->text(), "No work sessions today. Start a session to begin tracking!");

    source.setCalendarExpanded(true);
    ASSERT_TRUE(widget.calendarCard()->isVisible());
    RangeCalendarGrid *grid = widget.calendar()->grid();
    // The calendar shows March, the month of the dates set above, so this picks 12 March, the day
    // of both stored sessions.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->dayRect(12).center());
    ASSERT_TRUE(widget.list()->isVisible());
    EXPECT_FALSE(widget.message()->isVisible());

    WorkSessionListView &list = *widget.list();
    // Both cards count with the same height, so the name of 10000 letters has to stay within its
    // card instead of stretching the list.
    EXPECT_EQ(list.sizeHint().height(), 4 + 2 * list.cardHeight() + 10 + 2);
    QTest::mouseClick(&list, Qt::LeftButton, {}, list.cardRect(1).center());
    EXPECT_EQ(opened, QStringList({"a"})) << "newest first: the morning session is second";
    // Screen readers hear each card by its name, the long one included.
    const std::optional<PaintedControl> card = list.paintedControl(QStringLiteral("session:a"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->name, "Planning");
    EXPECT_EQ(card->role, QAccessible::ListItem);
    list.pressPaintedControl(QStringLiteral("session:b"));
    EXPECT_EQ(opened, QStringList({"a", "b"}));
}

TEST_F(HistoryWidgetsTest, TheDrawerRenamesInPlaceAndRefusesAnEmptyName)
{
    int closes = 0;
    SessionDetail detail(
        source, [&closes] { ++closes; }, clock, berlin);
    WorkSessionDrawer drawer(detail);
    drawer.resize(280, 700);
    drawer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&drawer));
    const WorkSessionWithDetails session = storedSession("s1", at(2026, 3, 20, 12, 0));
    source.stored = {session};
    detail.show(session);
    // No name is stored, so the drawer shows the default for a start at 12:00 in Berlin.
    EXPECT_EQ(drawer.nameText()->text(), "Afternoon Session");
    EXPECT_EQ(drawer.timelineView()->events().size(), 2);
    EXPECT_LE(drawer.sizeHint().height(), WorkSessionDrawer::maxHeight);
    // Every part of the detail fits the drawer's width: none runs past its right edge.
    QCoreApplication::processEvents();
    for (const QWidget *part :
         {static_cast<const QWidget *>(drawer.editButton()), static_cast<const QWidget *>(drawer.timelineView())}) {
        // A part's own position is relative to its parent, which need not be the drawer, so its
        // right edge is mapped into the drawer's coordinates before the two are compared.
        const QPoint right = part->mapTo(&drawer, QPoint(part->width(), 0));
        EXPECT_LE(right.x(), drawer.width()) << part->metaObject()->className();
    }

    QTest::mouseClick(drawer.editButton(), Qt::LeftButton);
    ASSERT_TRUE(drawer.nameField()->isVisible());
    EXPECT_FALSE(drawer.nameText()->isVisible());
    auto *line = qobject_cast<QLineEdit *>(drawer.nameField()->editor());
    // The keys below go to this QLineEdit, so a failed cast must end the test before line is used.
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, QStringLiteral("Deep work"));
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(drawer.nameText()->isVisible());
    // The new name is the typed text alone; nothing of the default name shown before gets into it.
    EXPECT_EQ(drawer.nameText()->text(), "Deep work");
    EXPECT_EQ(source.renames, QStringList({"Deep work"}));

    // Emptied and confirmed: nothing sent, the old name back, the complaint shown.
    QTest::mouseClick(drawer.editButton(), Qt::LeftButton);
    line->clear();
    QTest::mouseClick(drawer.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(drawer.nameText()->text(), "Deep work");
    EXPECT_TRUE(drawer.nameError()->isVisible());
    EXPECT_EQ(drawer.nameError()->text(), "A session name can't be empty.");
    // Still the one rename from before, so the empty name didn't reach the source.
    EXPECT_EQ(source.renames.size(), 1);

    // Escape leaves editing first, then closes the drawer.
    QTest::mouseClick(drawer.editButton(), Qt::LeftButton);
    QTest::keyClick(&drawer, Qt::Key_Escape);
    EXPECT_FALSE(detail.isEditingName());
    QTest::keyClick(&drawer, Qt::Key_Escape);
    // One close after two presses shows that the first Escape ended only the editing.
    EXPECT_EQ(closes, 1);
}

TEST_F(HistoryWidgetsTest, TheDeleteButtonWaitsForTheDeletion)
{
    SessionDetail detail(
        source, [] {}, clock, berlin);
    WorkSessionDrawer drawer(detail);
    const WorkSessionWithDetails session = storedSession("s1", at(2026, 3, 20, 9, 0));
    source.stored = {session};
    detail.show(session);
    drawer.show();
    // Keeps the deletion pending until release, which opens the span of time in which a second
    // click could send a second request.
    source.hold = true;
    QTest::mouseClick(drawer.deleteButton(), Qt::LeftButton);
    EXPECT_FALSE(drawer.deleteButton()->isEnabled());
    // The button is disabled by now and takes no click, so the count of deletions stays at one.
    QTest::mouseClick(drawer.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(source.deletes.size(), 1);
    source.release();
    drainEvents();
    EXPECT_TRUE(drawer.deleteButton()->isEnabled());
}

TEST_F(HistoryWidgetsTest, APointOnALongListFindsItsOwnCardAndAGapFindsNone)
{
    QList<WorkSessionWithDetails> sessions;
    // The starts are ten minutes apart, so the last one, s39, begins at 14:30 and all 40 sessions
    // fall on 12 March.
    for (int i = 0; i < 40; ++i)
        sessions.append(storedSession(QStringLiteral("s%1").arg(i), at(2026, 3, 12, 8, 0).addSecs(600 * i)));
    source.stored = sessions;
    source.setCalendarDates({at(2026, 3, 12, 12, 0), std::nullopt, now});
    QStringList opened;
    WorkSessionsSection section(
        source, [&opened](const WorkSessionWithDetails &session) { opened << session.id; }, clock, berlin);
    WorkSessionsSectionWidget widget(section);
    widget.resize(288, 600);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    const WorkSessionListView &list = *widget.list();
    for (const int row : {0, 1, 20, 39}) {
        const QRect card = list.cardRect(row);
        // The corners QRect returns are pixels inside the card, so they must still hit it, while
        // one pixel above or below must not.
        for (const QPoint &point : {card.topLeft(), card.center(), card.bottomRight()})
            EXPECT_EQ(list.cardAt(point), row) << "row " << row;
        // Between this card and the next, and above the first.
        EXPECT_EQ(list.cardAt(card.bottomLeft() + QPoint(0, 1)), std::nullopt) << "row " << row;
        EXPECT_EQ(list.cardAt(card.topLeft() - QPoint(0, 1)), std::nullopt) << "row " << row;
    }
    // Row 40 is one past the last index, 39, and no card may be found at its place.
    EXPECT_EQ(list.cardAt(list.cardRect(40).center()), std::nullopt) << "past the last card";
    QTest::mouseClick(widget.list(), Qt::LeftButton, {}, list.cardRect(39).center());
    EXPECT_EQ(opened, QStringList({"s0"})) << "newest first: the last card is the earliest session";
}

} // namespace
