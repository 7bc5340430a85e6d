/*
 * Feeds one update page different inputs and checks what it shows and which callbacks its buttons
 * run. The fixture builds the view with three callbacks that each append a word to a shared list,
 * so a test can read back which buttons acted and in what order. A test starts from offer(),
 * changes what it needs, and must call setInput() before it looks at labels or buttons.
 */
#include "screens/update/UpdateAvailableView.h"

#include "panel/theme/Animation.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

class UpdateAvailableViewTest : public ::testing::Test
{
protected:
    // The view has to be shown: in Qt a child of a hidden window reports isVisible() as false,
    // whatever its own state.
    UpdateAvailableViewTest()
    {
        AnimatedValue::setAnimationsEnabled(false);
        view.resize(320, 700);
        view.show();
    }
    // The switch is static, so it outlives this fixture; it is turned back on for tests that run
    // later in the same process.
    ~UpdateAvailableViewTest() override { AnimatedValue::setAnimationsEnabled(true); }

    // The forced flag changes the title along with the field itself. The last two values mean no
    // error message and no installation under way.
    static UpdateAvailableView::Input offer(bool forced)
    {
        return {forced ? QStringLiteral("Update Required") : QStringLiteral("Update Available"),
                forced,
                QStringLiteral("1.0.0"),
                QStringLiteral("2.4.0"),
                QStringLiteral("Faster sync\n\n• Dates like \"next Friday\" <understood>"),
                std::nullopt,
                false};
    }

    // Declared before the view, whose callbacks write to it, so it is built first and destroyed
    // last.
    QStringList clicks;
    UpdateAvailableView view{{[this] { clicks << QStringLiteral("update"); },
                              [this] { clicks << QStringLiteral("skip"); },
                              [this] { clicks << QStringLiteral("later"); }}};
};

} // namespace

TEST_F(UpdateAvailableViewTest, AForcedUpdateCanOnlyBeInstalled)
{
    view.setInput(offer(true));
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Update Required"));
    // A forced update has no such buttons at all: the getters return null, not a hidden button.
    EXPECT_EQ(view.skipButton(), nullptr);
    EXPECT_EQ(view.laterButton(), nullptr);
    EXPECT_TRUE(view.warningRow()->isVisible());
    EXPECT_FALSE(view.errorRow()->isVisible());
    // The notes are shown as the plain text they are, markup characters included.
    EXPECT_TRUE(view.notesLabel()->text().contains(QStringLiteral("&lt;understood&gt;")));

    QTest::mouseClick(view.updateButton(), Qt::LeftButton);
    EXPECT_EQ(clicks, QStringList{QStringLiteral("update")});
}

TEST_F(UpdateAvailableViewTest, AnUpdateThatIsNotForcedCanBePutOffTwoWays)
{
    view.setInput(offer(false));
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Update Available"));
    EXPECT_FALSE(view.warningRow()->isVisible());
    ASSERT_NE(view.laterButton(), nullptr);
    ASSERT_NE(view.skipButton(), nullptr);
    // The pill floats in the page's top trailing corner.
    EXPECT_EQ(view.laterButton()->geometry().top(), 16);
    // QRect::right() is the last pixel inside the rectangle. At width 320 it is 303, which leaves
    // pixels 304 to 319, a gap of 16 like the one at the top.
    EXPECT_EQ(view.laterButton()->geometry().right(), view.width() - 17);
    QTest::mouseClick(view.skipButton(), Qt::LeftButton);
    QTest::mouseClick(view.laterButton(), Qt::LeftButton);
    EXPECT_EQ(clicks, QStringList({QStringLiteral("skip"), QStringLiteral("later")}));
}

TEST_F(UpdateAvailableViewTest, WhileInstallingUpdateNowWaitsAndAFailureShowsItsMessage)
{
    UpdateAvailableView::Input input = offer(false);
    input.installing = true;
    view.setInput(input);
    EXPECT_FALSE(view.updateButton()->isEnabled());
    // A disabled button swallows the click, so the callback must not run.
    QTest::mouseClick(view.updateButton(), Qt::LeftButton);
    EXPECT_TRUE(clicks.isEmpty());

    input.installing = false;
    input.errorMessage = QStringLiteral("No internet connection. Please check your network and try again.");
    view.setInput(input);
    EXPECT_TRUE(view.updateButton()->isEnabled());
    EXPECT_TRUE(view.errorRow()->isVisible());
}
