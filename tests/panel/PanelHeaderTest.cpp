/*
 * Checks the panel header's texts, its accessibility reading, its icon buttons' states and clicks,
 * and the pixels and places these buttons take. What the header shows comes from two sources: the
 * values handed over with setInput, and flags on the model, which the tests also change after the
 * input is set. The results are read back through accessors, widget geometry or grabbed images.
 * The fixture puts in its own clock and switches animations off for the whole process, so a test
 * needs no real time to pass; the ring test switches animations on again and steps them by hand.
 */
#include "panel/content/PanelHeader.h"
#include "base/ManualClock.h"
#include "panel/content/HeaderIconButton.h"
#include "panel/content/PanelViewModel.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "support/ManualAnimationDriver.h"

#include <QAccessible>
#include <QTimeZone>
#include <QtTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Each test gets a new fixture, so clock and model start afresh. Headers are locals of the test
// body and are destroyed before the model they point to.
class PanelHeaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This switch and the current clock are static and outlast the test, which is why TearDown
        // puts both back.
        AnimatedValue::setAnimationsEnabled(false);
        Clock::setCurrent(&clock);
        model.setIsProfileLoaded(true);
    }
    void TearDown() override
    {
        // The current clock points at a fixture member, so it is cleared while that member still
        // exists.
        Clock::setCurrent(nullptr);
        AnimatedValue::setAnimationsEnabled(true);
    }

    // No zone is given, so this is 09:00 local time: a test that leaves the clock alone is greeted
    // with "Good Morning".
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    PanelViewModel model;
};

// The hour is the user's local one (the tests pin Europe/Berlin).
TEST_F(PanelHeaderTest, greetingFollowsTheLocalHourAtEachDraw)
{
    PanelHeader header(&model, {});
    header.setInput({Profile{"Ada", 0}, 0, 0, false});
    // The pairs 4:59/5:00 and 16:59/17:00 sit on both sides of a change of greeting. Midnight
    // belongs to the evening, which therefore runs from 17:00 through 4:59.
    const struct
    {
        int hour, minute;
        const char *text;
    } cases[] = {
        {4, 59, "Good Evening, Ada"},    {5, 0, "Good Morning, Ada"},  {12, 0, "Good Afternoon, Ada"},
        {16, 59, "Good Afternoon, Ada"}, {17, 0, "Good Evening, Ada"}, {0, 0, "Good Evening, Ada"},
    };
    for (const auto &c : cases) {
        // Only the clock moves between rows; the header gets no new input, so a greeting stored by
        // setInput would fail from the second row on.
        clock.setNow(QDateTime(QDate(2024, 6, 3), QTime(c.hour, c.minute), QTimeZone("Europe/Berlin")));
        EXPECT_EQ(header.greetingText(), QString::fromUtf8(c.text)) << c.hour << ":" << c.minute;
    }
    // The clock still stands at 00:00 from the last row, hence the evening. An empty name keeps
    // the comma and the space after it.
    header.setInput({Profile{"", 0}, 0, 0, false});
    EXPECT_EQ(header.greetingText(), "Good Evening, ");
}

TEST_F(PanelHeaderTest, loadingProfileKeepsTheSummary)
{
    model.setIsProfileLoaded(false);
    PanelHeader header(&model, {});
    header.setInput({Profile{"Ada", 5430}, 1, 0, false});
    // The unloaded profile blanks the greeting to one space, not to an empty string, while the
    // summary below is given in full.
    EXPECT_EQ(header.greetingText(), " ");
    // 5430 s is 3600 s + 1830 s, so 1 h and 30 min, with the last 30 s dropped. The word "tasks"
    // stays plural for one.
    EXPECT_EQ(header.summaryText(), "1 tasks left · 1h 30m worked today");
    // A worked time that is not a number reads as zero minutes.
    header.setInput({Profile{"Ada", std::numeric_limits<double>::quiet_NaN()}, 0, 0, false});
    EXPECT_EQ(header.summaryText(), "0 tasks left · 0m worked today");
}

// A screen reader reads the painted lines as static text; nothing while the profile loads.
TEST_F(PanelHeaderTest, readsAsItsGreetingAndSummary)
{
    model.setIsProfileLoaded(false);
    PanelHeader header(&model, {});
    header.setInput({Profile{"Ada", 60}, 2, 0, false});
    // Qt keeps and owns this interface, so it is not deleted here. The same pointer is asked
    // before and after the model changes, so its texts must be worked out when asked.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&header);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), "");
    model.setIsProfileLoaded(true);
    EXPECT_EQ(read->text(QAccessible::Name), "Good Morning, Ada");
    EXPECT_EQ(read->text(QAccessible::Description), "2 tasks left · 1m worked today");
}

TEST_F(PanelHeaderTest, badgesAndHighlights)
{
    PanelHeader header(&model, {});
    header.setInput({Profile{"Ada", 0}, 0, 0, true});
    EXPECT_EQ(header.notificationsButton()->badgeCount(), 0);
    EXPECT_TRUE(header.settingsButton()->showsUpdateDot());

    EXPECT_EQ(header.notificationsButton()->accessibleDescription(), "");
    // The input is replaced as a whole, so the update flag has to be passed again to keep the
    // gear's dot for the checks below.
    header.setInput({Profile{"Ada", 0}, 0, 120, true});
    EXPECT_EQ(header.notificationsButton()->badgeCount(), 120);
    EXPECT_EQ(header.notificationsButton()->accessibleDescription(), "120 new");

    // The open drawer takes the badge away although the input still holds 120; symbol and name
    // stay as they are, and the accent colour marks the button.
    model.setIsShowingInsightsDrawer(true);
    EXPECT_EQ(header.notificationsButton()->badgeCount(), 0);
    EXPECT_EQ(header.notificationsButton()->symbolName(), "bell.fill");
    EXPECT_EQ(header.notificationsButton()->accessibleName(), "Notifications");
    EXPECT_EQ(header.notificationsButton()->currentColor(), theme::accent());

    // The dot gives way in the same manner while account settings are open, and returns on closing
    // without another setInput.
    model.setIsShowingAccountSettings(true);
    EXPECT_FALSE(header.settingsButton()->showsUpdateDot());
    EXPECT_EQ(header.settingsButton()->currentColor(), theme::accent());
    model.setIsShowingAccountSettings(false);
    EXPECT_TRUE(header.settingsButton()->showsUpdateDot());
    EXPECT_TRUE(header.settingsButton()->isPulsing());
    // This header was built without a close action and so has no such button, unlike the gear and
    // the bell, which exist either way.
    EXPECT_EQ(header.closeButton(), nullptr);
}

TEST_F(PanelHeaderTest, buttonsRunTheirActions)
{
    QStringList calls;
    // The actions are filled in the order close, account, notes. The clicks below come in another
    // order, so two swapped actions would show in the list.
    PanelHeader header(&model, {[&] { calls << "close"; }, [&] { calls << "account"; }, [&] { calls << "notes"; }});
    header.resize(288, header.sizeHint().height());
    header.show();
    ASSERT_NE(header.closeButton(), nullptr);
    QTest::mouseClick(header.settingsButton(), Qt::LeftButton);
    QTest::mouseClick(header.notificationsButton(), Qt::LeftButton);
    QTest::mouseClick(header.closeButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{"account", "notes", "close"}));

    // An absent action still shows its button; a click does nothing.
    PanelHeader bare(&model, {});
    bare.show();
    QTest::mouseClick(bare.settingsButton(), Qt::LeftButton);
    EXPECT_TRUE(bare.settingsButton()->isVisible());
}

TEST_F(PanelHeaderTest, theBadgeIsDrawnWhole)
{
    for (const int count : {1, 120, 12345}) {
        HeaderIconButton bell(QStringLiteral("bell.fill"));
        bell.setBadgeCount(count);
        bell.resize(bell.sizeHint());
        // grab() renders the button without it being shown on screen.
        const QImage image = bell.grab().toImage();
        // Where the red badge lands; it must not run into the button's edges.
        QRect red;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Only nearly opaque, strongly red pixels count, and their union is the badge's
                // bounding box.
                if (pixel.alpha() > 200 && pixel.red() > 200 && pixel.green() < 120 && pixel.blue() < 120)
                    red |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(red.isEmpty()) << count;
        // At least one row above the badge and one column after it must be free of red; touching
        // the edge would mean the badge may be cut there.
        EXPECT_GT(red.top(), 0) << count << " cut at the top";
        EXPECT_LT(red.right(), image.width() - 1) << count << " cut at the trailing edge";
    }
}

// A click where the gear's room after its symbol would meet the bell reaches
// the one control a person sees there.
TEST_F(PanelHeaderTest, theGearAndTheBellShareNoArea)
{
    // No badge, a narrow one and a wide one: the bell's width may change with the count, while the
    // update dot is on in each round.
    for (const int count : {0, 7, 12345}) {
        PanelHeader header(&model, {});
        header.setInput({Profile{"Ada", 0}, 0, count, true});
        header.resize(288, header.sizeHint().height());
        header.show();
        const QRect gear = header.settingsButton()->geometry();
        const QRect bell = header.notificationsButton()->geometry();
        EXPECT_FALSE(gear.intersects(bell))
            << count << ": " << ::testing::PrintToString(gear) << " and " << ::testing::PrintToString(bell);
    }
}

// The gear keeps room for its pulsing ring, which is never cut at its edge.
TEST_F(PanelHeaderTest, theUpdateDotsRingIsDrawnWhole)
{
    // The ring only moves with animations on. The driver then sets the pace: eight steps of 150 ms
    // look at the ring from 150 ms to 1200 ms.
    AnimatedValue::setAnimationsEnabled(true);
    ManualAnimationDriver driver;
    PanelHeader header(&model, {});
    header.setInput({Profile{"Ada", 0}, 0, 0, true});
    header.resize(288, header.sizeHint().height());
    header.show();
    HeaderIconButton *gear = header.settingsButton();
    for (int step = 0; step < 8; ++step) {
        driver.advanceBy(std::chrono::milliseconds(150));
        const QImage image = gear->grab().toImage();
        int rightmost = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Unlike the badge test, this counts any pixel that is not fully transparent, so
                // the faint outer rim of the ring is measured too.
                if (pixel.alpha() > 0 && pixel.blue() > 150 && pixel.red() < 120)
                    rightmost = qMax(rightmost, x);
            }
        }
        ASSERT_GE(rightmost, 0) << "no dot at step " << step;
        EXPECT_LT(rightmost, image.width() - 1) << "the ring is cut at step " << step;
    }
}

TEST_F(PanelHeaderTest, wideBadgeStaysInsideTheHeader)
{
    PanelHeader header(&model, {});
    header.setInput({Profile{"Ada", 0}, 0, 12345, false});
    header.resize(288, header.sizeHint().height());
    header.show();
    // QRect::right() is left + width - 1, so the last column inside a 288 px header is 287.
    EXPECT_LE(header.notificationsButton()->geometry().right(), header.width() - 1);
    EXPECT_GE(header.notificationsButton()->geometry().top(), 0);
}

} // namespace
