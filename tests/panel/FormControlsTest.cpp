/*
 * Tests the form controls: dropdown, segmented picker, text field, date picker and switch. They
 * are clicked like a user would, and then their selection, signals and looks are checked. With
 * animations off, colours and rotations can be compared right after a click; the last two tests
 * turn them on and move time by hand. The date picker tests also fix the current day through a
 * ManualClock. The switch tests compare rendered images, since the drawn side matters there as
 * well as the checked state.
 */
#include "base/ManualClock.h"
#include "panel/controls/GlassDatePicker.h"
#include "panel/controls/GlassDropdown.h"
#include "panel/controls/GlassHeaderButton.h"
#include "panel/controls/GlassSegmentedPicker.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/MonthDayGrid.h"
#include "panel/controls/PillSwitch.h"
#include "panel/controls/SymbolButton.h"
#include "panel/format/DateText.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "support/ManualAnimationDriver.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Animations are switched for the whole program, so TearDown must turn them on again for tests
// that follow.
class FormControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { AnimatedValue::setAnimationsEnabled(false); }
    void TearDown() override { AnimatedValue::setAnimationsEnabled(true); }
};

OptionList projects()
{
    OptionList list;
    list.options = {"Website", "Garden", "Thesis"};
    return list;
}

// Marks selected rows with a star, so that one comparison covers the titles, their order and the
// selection.
QStringList rowTitles(const GlassDropdown &dropdown)
{
    QStringList titles;
    for (DropdownOption *row : dropdown.rows())
        titles << row->title() + (row->isSelected() ? "*" : "");
    return titles;
}

TEST_F(FormControlsTest, dropdownRowsAndHeader)
{
    GlassDropdown empty(std::nullopt, OptionList{}, "No project", theme::accent());
    // Without a selection the placeholder row counts as the selected one, and with no options
    // below it there is no divider.
    EXPECT_EQ(rowTitles(empty), QStringList{"No project*"});
    EXPECT_FALSE(empty.hasDivider());
    EXPECT_EQ(empty.header()->caption(), "No project");
    EXPECT_EQ(empty.header()->captionColor(), theme::white(0.5));

    // A selection outside the options shows in the header and marks no row.
    GlassDropdown stray(QVariant("Archive"), projects(), "No project", theme::accent());
    EXPECT_EQ(stray.header()->caption(), "Archive");
    EXPECT_EQ(rowTitles(stray), (QStringList{"No project", "Website", "Garden", "Thesis"}));
    EXPECT_TRUE(stray.hasDivider());
}

TEST_F(FormControlsTest, dropdownChoosingAssignsAndCloses)
{
    // The placeholder takes row 0, so an option's row is its index plus one: Garden is option 1
    // and row 2.
    GlassDropdown dropdown(std::nullopt, projects(), "No project", theme::accent());
    dropdown.resize(280, 400);
    dropdown.show();
    // The spy has to be in place before the first click, as it counts only what is emitted after
    // it is made.
    QSignalSpy writes(&dropdown, &GlassDropdown::selectionChanged);

    QTest::mouseClick(dropdown.header(), Qt::LeftButton);
    ASSERT_TRUE(dropdown.isExpanded());
    EXPECT_EQ(dropdown.header()->currentOutline(), theme::accent(0.5));
    EXPECT_EQ(dropdown.header()->chevronRotation(), 180);

    dropdown.rows()[2]->click(); // Garden
    EXPECT_FALSE(dropdown.isExpanded());
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(dropdown.selection(), QVariant("Garden"));
    EXPECT_EQ(dropdown.header()->caption(), "Garden");
    EXPECT_EQ(dropdown.header()->currentOutline(), theme::white(0.12));
    EXPECT_EQ(dropdown.header()->chevronRotation(), 0);
    // The selection and header are checked straight after the click, but the row marks only once
    // pending events have run. The rows may therefore follow later than the selection.
    QCoreApplication::processEvents();
    EXPECT_EQ(rowTitles(dropdown), (QStringList{"No project", "Website", "Garden*", "Thesis"}));

    // The selected row again: assigned again, closed.
    QTest::mouseClick(dropdown.header(), Qt::LeftButton);
    dropdown.rows()[2]->click();
    // Choosing the same value again still emits selectionChanged, so an owner must cope with a
    // write that changes nothing.
    EXPECT_EQ(writes.count(), 2);
    EXPECT_FALSE(dropdown.isExpanded());

    // The placeholder row clears the choice.
    QTest::mouseClick(dropdown.header(), Qt::LeftButton);
    dropdown.rows()[0]->click();
    // The placeholder stands for no value at all, not for an empty text.
    EXPECT_EQ(dropdown.selection(), std::nullopt);
    EXPECT_EQ(dropdown.header()->caption(), "No project");
}

TEST_F(FormControlsTest, segmentedPickerSelectsByClick)
{
    OptionList priorities;
    priorities.options = {"low", "medium", "high"};
    // "none" is not among the options, so no segment is selected and the index is -1.
    GlassSegmentedPicker picker("none", priorities, theme::accent());
    picker.resize(240, 32);
    picker.show();
    EXPECT_EQ(picker.selectedIndex(), -1);
    // Equal widths with 6 between segments.
    EXPECT_EQ(picker.segmentRect(0).width(), 76);
    // Two gaps of 6 leave 240 - 12 = 228, or 76 for each of three segments; the second therefore
    // starts at 76 + 6 = 82.
    EXPECT_EQ(picker.segmentRect(1).left(), 82);
    QSignalSpy writes(&picker, &GlassSegmentedPicker::selectionChanged);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(2).center());
    EXPECT_EQ(picker.selection(), QVariant("high"));
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(2).center());
    // As in the dropdown, a second click on the selected segment is reported again.
    EXPECT_EQ(writes.count(), 2);
}

TEST_F(FormControlsTest, verticalTextFieldGrowsWithItsLines)
{
    GlassTextField field("Notes", Qt::Vertical);
    field.resize(260, field.height());
    field.show();
    const int oneLine = field.height();
    field.setText("one\ntwo\nthree\nfour");
    // Four lines must take more than twice the height of one. The loose bound keeps the test
    // independent of the font's exact line height, and the field has to grow within setText
    // itself.
    EXPECT_GT(field.height(), oneLine * 2);
    GlassTextField name("Name", Qt::Horizontal);
    EXPECT_EQ(name.placeholder(), "Name");
    name.setText("x");
    EXPECT_EQ(name.text(), "x");
}

// Adds a fixed current time, 20 March 2024 at 10:00, to the animation setting. TearDown undoes
// both in reverse order; the pickers are local to their tests and already gone by then.
class DatePickerTest : public FormControlsTest
{
protected:
    void SetUp() override
    {
        FormControlsTest::SetUp();
        Clock::setCurrent(&clock);
    }
    void TearDown() override
    {
        Clock::setCurrent(nullptr);
        FormControlsTest::TearDown();
    }
    // Builds a date in local time; without hour and minute it is midnight, which is what a clicked
    // day must yield.
    static QDateTime local(int y, int m, int d, int h = 0, int min = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    }
    // Clicks a day of the month being shown, which need not be the selected one. Give the grid its
    // size first, since the click goes to the middle of the day's rectangle.
    void clickDay(GlassDatePicker &picker, int day)
    {
        QTest::mouseClick(picker.dayGrid(), Qt::LeftButton, {}, picker.dayGrid()->dayRect(day).center());
    }

    ManualClock clock{QDateTime(QDate(2024, 3, 20), QTime(10, 0))};
};

TEST_F(DatePickerTest, clickingADaySetsMidnightAndCloses)
{
    GlassDatePicker picker(local(2024, 3, 14, 14, 30), theme::accent());
    picker.resize(280, 500);
    picker.show();
    EXPECT_EQ(picker.header()->caption(), mediumDateText(QDate(2024, 3, 14)));
    QSignalSpy writes(&picker, &GlassDatePicker::selectedDateChanged);

    picker.header()->click();
    ASSERT_TRUE(picker.isExpanded());
    EXPECT_EQ(picker.monthTitle(), "March 2024");
    // Sets a known width and the height that belongs to it, so the day rectangles do not hang on
    // when the layout runs.
    picker.dayGrid()->resize(260, picker.dayGrid()->heightForWidth(260));
    clickDay(picker, 14); // the selected day: 00:00 of it, closed
    // The picker started at 14:30 of the same day, so a click on the selected day is not ignored:
    // it resets the time to 00:00.
    EXPECT_EQ(picker.selectedDate(), local(2024, 3, 14));
    EXPECT_FALSE(picker.isExpanded());
    EXPECT_EQ(writes.count(), 1);
}

TEST_F(DatePickerTest, browsingChangesOnlyTheShownMonth)
{
    GlassDatePicker picker(local(2024, 3, 31, 9), theme::accent());
    picker.resize(280, 500);
    picker.show();
    picker.header()->click();
    picker.previousMonthButton()->click();
    EXPECT_EQ(picker.monthTitle(), "February 2024"); // 31 March steps back to February, clamped
    picker.nextMonthButton()->click();
    picker.nextMonthButton()->click();
    picker.nextMonthButton()->click();
    EXPECT_EQ(picker.monthTitle(), "May 2024");
    // Four steps through the months have left the chosen date and its time of 9:00 alone.
    EXPECT_EQ(picker.selectedDate(), local(2024, 3, 31, 9));

    // Closing through the header keeps the date; reopening shows its month again.
    picker.header()->click();
    // The second click opens the picker again, which goes back to the month of the selection and
    // not to May, where browsing had stopped.
    picker.header()->click();
    EXPECT_EQ(picker.monthTitle(), "March 2024");

    // A day of another month: that month's day, and reopening shows it.
    picker.nextMonthButton()->click();
    picker.dayGrid()->resize(260, picker.dayGrid()->heightForWidth(260));
    clickDay(picker, 2);
    // One step on from March makes it day 2 of April, and the old time of 9:00 is dropped.
    EXPECT_EQ(picker.selectedDate(), local(2024, 4, 2));
    // The click on the day has closed the picker, so a single click on the header opens it.
    picker.header()->click();
    EXPECT_EQ(picker.monthTitle(), "April 2024");
}

TEST_F(DatePickerTest, dateTextsFollowTheLocale)
{
    // The locales are passed in, so the results do not depend on the machine's settings.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(mediumDateText(QDate(2024, 6, 3), us), "Jun 3, 2024");
    EXPECT_EQ(monthTitleText(QDate(2024, 6, 3), us), "June 2024");
    EXPECT_EQ(monthTitleText(QDate(2024, 6, 3), de), "Juni 2024");
    // 3 June 2024 is a Monday; its German name would appear if the long date format were used.
    EXPECT_FALSE(mediumDateText(QDate(2024, 6, 3), de).contains("Montag"));
}

// A switch clicked once shows the state its owner kept: the owner takes the
// click, and keeps it or gives the old state back, as onToggle's owners do.
TEST_F(FormControlsTest, aClickedSwitchDrawsTheStateItsOwnerKept)
{
    struct Case
    {
        const char *what;
        bool tinted;
        // When false, the owner refuses the click and shows the old state again.
        bool ownerKeeps;
    };
    for (const Case &c : {Case{"accent switch, kept", false, true}, Case{"accent switch, refused", false, false},
                          Case{"tinted switch, kept", true, true}, Case{"tinted switch, refused", true, false}}) {
        SCOPED_TRACE(c.what);
        // Makes a fresh switch with the same size and tints, so that images differ only by the
        // state shown.
        const auto make = [&c] {
            auto made = std::make_unique<PillSwitch>(QSize(40, 24));
            if (c.tinted)
                made->setTints(theme::successGreen(), theme::warningRed());
            made->resize(made->sizeHint());
            return made;
        };
        // Draws a switch that was never clicked and got its state from showChecked alone, as the
        // model for the clicked one.
        const auto picture = [](bool on, const std::function<std::unique_ptr<PillSwitch>()> &make) {
            const std::unique_ptr<PillSwitch> shown = make();
            showChecked(shown.get(), on);
            return shown->grab().toImage();
        };
        const std::unique_ptr<PillSwitch> clicked = make();
        bool state = false;
        // The click has already flipped the button when the owner is asked. showChecked then draws
        // the owner's state, which undoes the flip if it was refused.
        onToggle(clicked.get(), [&](bool on) {
            if (c.ownerKeeps)
                state = on;
            showChecked(clicked.get(), state);
        });
        QTest::mouseClick(clicked.get(), Qt::LeftButton);
        EXPECT_EQ(clicked->isChecked(), c.ownerKeeps);
        EXPECT_EQ(clicked->grab().toImage(), picture(c.ownerKeeps, make));
        // Guards the comparison above: if both sides looked alike, it would pass for either state.
        EXPECT_NE(clicked->grab().toImage(), picture(!c.ownerKeeps, make));
    }
}

// What answers a click moves in the next frame, before the knob's motion ends.
TEST_F(FormControlsTest, aClickedSwitchMovesInTheNextFrame)
{
    AnimatedValue::setAnimationsEnabled(true);
    ManualAnimationDriver driver;
    PillSwitch clicked(QSize(40, 24));
    clicked.resize(clicked.sizeHint());
    onToggle(&clicked, [&](bool on) { showChecked(&clicked, on); });
    const QImage off = clicked.grab().toImage();
    QTest::mouseClick(&clicked, Qt::LeftButton);
    // No time is advanced between the click and this image, so the first picture after a click
    // must already differ.
    EXPECT_NE(clicked.grab().toImage(), off);
}

// An owner shows its whole form again on every change (a weekday picked under
// the switch): a switch already at rest on its side stays drawn there.
TEST_F(FormControlsTest, aSwitchAtRestKeepsItsSideWhenShownTheSameStateAgain)
{
    AnimatedValue::setAnimationsEnabled(true);
    ManualAnimationDriver driver;
    PillSwitch clicked(QSize(40, 24));
    clicked.resize(clicked.sizeHint());
    onToggle(&clicked, [&](bool on) { showChecked(&clicked, on); });
    QTest::mouseClick(&clicked, Qt::LeftButton);
    // 30 frames of 16 ms make 480 ms, to let the knob come to rest before its image is taken.
    for (int frame = 0; frame < 30; ++frame)
        driver.advanceBy(std::chrono::milliseconds(16));
    const QImage on = clicked.grab().toImage();
    showChecked(&clicked, true);
    // One more frame, so that a motion wrongly started by the repeated showChecked would show in
    // the image.
    driver.advanceBy(std::chrono::milliseconds(16));
    EXPECT_EQ(clicked.grab().toImage(), on);
}

} // namespace
