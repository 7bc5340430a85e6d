/*
 * Shows the update page for a forced and for an optional update and clicks its buttons. Each test
 * first calls offer, which lets a real update service read an appcast from the local server, then
 * wraps the service in a prompt with a dismissal counter and gives that to show. The clicks are
 * judged by what they leave in the service, in the recorded browser openings and in the counter.
 */
#include "panel/content/UpdateAvailableView.h"

#include "base/ManualClock.h"
#include "panel/theme/Animation.h"
#include "shell/update/UpdatePrompt.h"
#include "shell/update/UpdateService.h"
#include "support/AppcastFixtures.h"
#include "support/AwaitTask.h"
#include "support/RecordingUrlOpener.h"
#include "support/ScriptedHttpServer.h"

#include <QAbstractButton>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// The update page over a real update service that has read an appcast from a
// local server.
class UpdatePageTest : public ::testing::Test
{
protected:
    UpdatePageTest() { AnimatedValue::setAnimationsEnabled(false); }
    ~UpdatePageTest() override { AnimatedValue::setAnimationsEnabled(true); }

    UpdateService &offer(const QString &extra)
    {
        // The answer has to be in place before checkForUpdates asks for it. The item offers 2.4.0
        // to a program that says it is 1.0.0, so it counts as newer.
        server.answerPath(
            QStringLiteral("/appcast.xml"), 200,
            appcast(appcastItem(QStringLiteral("2.4.0"), extra, server.url(QStringLiteral("/w.tar.gz")).toString())));
        service = std::make_unique<UpdateService>(
            network, opener,
            UpdateService::Settings{server.url(QStringLiteral("/appcast.xml")), QStringLiteral("1.0.0")}, clock);
        service->checkForUpdates();
        // The check runs over the network, so the event loop has to turn until it ends. EXPECT is
        // used because a fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return !service->isCheckingForUpdates(); }));
        return *service;
    }
    UpdateAvailableView &show(UpdatePrompt &prompt)
    {
        page = std::make_unique<UpdateAvailableView>(prompt);
        page->resize(320, 700);
        page->show();
        return *page;
    }

    // Members are destroyed in reverse order: the page first, then the service, then the clock,
    // opener, network and server that the service works with. Keep the service below them.
    ScriptedHttpServer server;
    QNetworkAccessManager network;
    RecordingUrlOpener opener;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<UpdateService> service;
    std::unique_ptr<UpdateAvailableView> page;
};

} // namespace

TEST_F(UpdatePageTest, AForcedUpdateCanOnlyBeInstalled)
{
    UpdateService &updates = offer(QStringLiteral("<wenu:forceUpdate>true</wenu:forceUpdate>"));
    ASSERT_TRUE(updates.isForceUpdate());
    int dismissals = 0;
    UpdatePrompt prompt(updates, [&] { ++dismissals; });
    UpdateAvailableView &view = show(prompt);

    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Update Required"));
    // A forced update has no such buttons at all: the getters return null, where the optional
    // update's warning row exists but is hidden.
    EXPECT_EQ(view.skipButton(), nullptr);
    EXPECT_EQ(view.laterButton(), nullptr);
    EXPECT_TRUE(view.warningRow()->isVisible());
    EXPECT_FALSE(view.errorRow()->isVisible());
    EXPECT_TRUE(view.notesLabel()->text().contains(QStringLiteral("Notes for 2.4.0")));

    // The browser takes the download; the forced page stays usable meanwhile.
    QTest::mouseClick(view.updateButton(), Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().path(), QStringLiteral("/w.tar.gz"));
    // Handing the download to the browser does not count as installing it, so the prompt stays due
    // and the button can be clicked again.
    EXPECT_TRUE(updates.shouldShowUpdatePrompt());
    EXPECT_TRUE(view.updateButton()->isEnabled());
    EXPECT_EQ(dismissals, 0);
}

TEST_F(UpdatePageTest, AnUpdateThatIsNotForcedCanBePutOff)
{
    UpdateService &updates = offer(QString());
    ASSERT_FALSE(updates.isForceUpdate());
    int dismissals = 0;
    UpdatePrompt prompt(updates, [&] { ++dismissals; });
    UpdateAvailableView &view = show(prompt);

    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Update Available"));
    EXPECT_FALSE(view.warningRow()->isVisible());
    ASSERT_NE(view.laterButton(), nullptr);
    ASSERT_NE(view.skipButton(), nullptr);
    EXPECT_TRUE(view.laterButton()->isVisible());
    // The button keeps 16 from the top and right edges. At the page's width of 320 its right side
    // may reach 304 at most.
    EXPECT_GE(view.laterButton()->geometry().top(), 16);
    EXPECT_LE(view.laterButton()->geometry().right(), view.width() - 16);

    QTest::mouseClick(view.skipButton(), Qt::LeftButton);
    // Skipping sets the service's dismissal for this session, which ends the prompt, and tells the
    // owner exactly once.
    EXPECT_TRUE(updates.dismissedForSession());
    EXPECT_FALSE(updates.shouldShowUpdatePrompt());
    EXPECT_EQ(dismissals, 1);
}
