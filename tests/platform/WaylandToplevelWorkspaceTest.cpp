/*
 * Connects a WaylandToplevelWorkspace to a compositor held by the fixture and checks the running
 * applications, front title and switches it derives from window events. SetUp prepares the desktop
 * entries and starts a fake compositor; the tests open windows, connect through connectAndListen
 * and then change the windows from the compositor's side. Changes arrive asynchronously, so a test
 * waits for one visible result before comparing the rest. The last test takes its window list from
 * wlroots instead of the fake.
 */
#include "platform/WaylandToplevelWorkspace.h"
#include "FakeCompositor.h"
#include "WlrootsToplevels.h"
#include "base/ManualClock.h"
#include "platform/DesktopFileCatalog.h"
#include "support/AwaitTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace wenu;

namespace {

// Each running application by name, the front one marked.
QString describe(const QList<DesktopApp> &apps)
{
    // Keeps the list's order, so comparisons check order as well as names: an active Text Editor
    // before an idle foot gives "Text Editor*, foot".
    QStringList names;
    for (const DesktopApp &app : apps)
        names << app.name + (app.isActive ? QStringLiteral("*") : QString());
    return names.join(QStringLiteral(", "));
}

// Holds what a workspace needs and the record of what it reported. A workspace from
// connectAndListen writes to that record through a captured this, so it must not outlive the
// fixture; the tests keep it as a local.
class WaylandToplevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid() && applications.isValid());
        // Wayland places and looks up its sockets in this directory, so it must be set before the
        // compositor starts or a client connects.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        install("org.gnome.TextEditor", "[Desktop Entry]\nType=Application\nName=Text Editor\n");
        // XWayland windows reach the list with their X class as app id.
        install("firefox-esr", "[Desktop Entry]\nType=Application\nName=Firefox ESR\nStartupWMClass=Firefox-esr\n");
        compositor.emplace(FakeCompositor::Offers{.toplevelManager = true});
    }

    void install(const QString &id, const QByteArray &contents)
    {
        QFile file(QDir(applications.path()).filePath(id + QStringLiteral(".desktop")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Connects and records every activation reported from now on.
    std::unique_ptr<WaylandToplevelWorkspace> connectAndListen()
    {
        auto workspace = WaylandToplevelWorkspace::connectTo(compositor->socketName(), catalog);
        if (workspace) {
            // Connected before reports start, so that the first one cannot be missed.
            QObject::connect(workspace.get(), &Workspace::applicationActivated,
                             [this](const DesktopApp &app) { activated << app; });
            workspace->startActivationReports();
        }
        return workspace;
    }

    QStringList activatedNames() const
    {
        QStringList names;
        for (const DesktopApp &app : activated)
            names << app.name;
        return names;
    }

    QTemporaryDir runtime;
    QTemporaryDir applications;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    // Members are built in the order written, so the directory and the clock have to stand above
    // the catalog that takes them.
    DesktopFileCatalog catalog{{applications.path()}, clock};
    std::optional<FakeCompositor> compositor;
    QList<DesktopApp> activated;
};

TEST_F(WaylandToplevelTest, TheFrontApplicationFollowsActivation)
{
    using Order = FakeCompositor::Order;
    // A switch changes two windows, one after the other. In between, the first order leaves no
    // window active and the second leaves two; neither moment may show up as a switch of its own.
    for (const Order order : {Order::losingFirst, Order::gainingFirst}) {
        SCOPED_TRACE(order == Order::losingFirst ? "the window losing focus hears first"
                                                 : "the window gaining focus hears first");
        compositor.emplace(FakeCompositor::Offers{.toplevelManager = true});
        activated.clear();
        const int editor = compositor->openWindow("org.gnome.TextEditor", "notes.txt");
        const int browser = compositor->openWindow("Firefox-esr", "News");
        const int terminal = compositor->openWindow("foot", "~");
        compositor->activateWindow(editor, order);

        const auto workspace = connectAndListen();
        ASSERT_TRUE(workspace);
        EXPECT_TRUE(workspace->isAvailable());
        // What was in front before reports began is no activation.
        EXPECT_EQ(describe(workspace->runningApplications()), "Text Editor*, Firefox ESR, foot");
        EXPECT_EQ(workspace->frontTitle(), "notes.txt");

        compositor->activateWindow(browser, order);
        ASSERT_TRUE(waitUntil([&] { return !activated.isEmpty(); }));
        // The window calls itself Firefox-esr; the entry's StartupWMClass leads from there to the
        // id firefox-esr and the name Firefox ESR.
        const DesktopApp expected{.appId = "firefox-esr", .name = "Firefox ESR", .isActive = true};
        EXPECT_EQ(activated.first(), expected);
        EXPECT_EQ(workspace->frontTitle(), "News");
        EXPECT_EQ(describe(workspace->runningApplications()), "Text Editor, Firefox ESR*, foot");

        // Another window of the same application is no switch, and one record.
        compositor->activateWindow(compositor->openWindow("Firefox-esr", "Mail"), order);
        compositor->activateWindow(terminal, order);
        // Had the Mail window counted as a switch, the second name would be Firefox ESR again and
        // the comparison below would fail.
        ASSERT_TRUE(waitUntil([&] { return activated.size() >= 2; }));
        EXPECT_EQ(activatedNames(), QStringList({"Firefox ESR", "foot"}));
        EXPECT_EQ(describe(workspace->runningApplications()), "Text Editor, Firefox ESR, foot*");

        workspace->stopActivationReports();
        compositor->activateWindow(editor, order);
        // The title still follows while reports are stopped. Waiting for it shows that the switch
        // has arrived, so the count below is not just read too early.
        ASSERT_TRUE(waitUntil([&] { return workspace->frontTitle() == "notes.txt"; }));
        EXPECT_EQ(activated.size(), 2);
    }
}

TEST_F(WaylandToplevelTest, TitlesFollowTheCompositorWithinBounds)
{
    const int editor = compositor->openWindow("org.gnome.TextEditor", "notes.txt");
    compositor->activateWindow(editor);
    const auto workspace = connectAndListen();
    ASSERT_TRUE(workspace);

    compositor->retitleWindow(editor, "draft.txt");
    ASSERT_TRUE(waitUntil([&] { return workspace->frontTitle() == "draft.txt"; }));
    EXPECT_TRUE(activated.isEmpty()) << "a new title is no switch";

    // Any program names its own window: what is kept stays bounded.
    compositor->retitleWindow(editor, QByteArray(3000, 't'));
    // Neither notes.txt nor draft.txt begins with t, so this holds only once the long title is in.
    ASSERT_TRUE(waitUntil([&] { return workspace->frontTitle().startsWith(u't'); }));
    // The title is cut to the limit, not dropped. The 3000 bytes sent must stay above the limit
    // for this to show a cut.
    EXPECT_EQ(workspace->frontTitle().size(), WaylandToplevelWorkspace::longestTitle);

    compositor->activateWindow(compositor->openWindow(QByteArray(3000, 'a'), "long"));
    ASSERT_TRUE(waitUntil([&] { return workspace->frontTitle() == "long"; }));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().appId, QString(WaylandToplevelWorkspace::longestAppId, u'a'));
}

TEST_F(WaylandToplevelTest, AClosedWindowLeavesTheList)
{
    // In the second round the compositor keeps sending about a window it has closed, which must
    // not bring that window back.
    for (const bool keepTalking : {false, true}) {
        SCOPED_TRACE(keepTalking ? "the compositor still talks about the closed window" : "a quiet close");
        compositor.emplace(FakeCompositor::Offers{.toplevelManager = true});
        activated.clear();
        const int editor = compositor->openWindow("org.gnome.TextEditor", "notes.txt");
        const int terminal = compositor->openWindow("foot", "~");
        compositor->activateWindow(editor);
        const auto workspace = connectAndListen();
        ASSERT_TRUE(workspace);

        compositor->closeWindow(editor, keepTalking);
        // foot has no star: closing the front window puts no other in its place, and the title
        // stays empty until the compositor activates one.
        ASSERT_TRUE(waitUntil([&] { return describe(workspace->runningApplications()) == "foot"; }));
        EXPECT_EQ(workspace->frontTitle(), "");

        compositor->activateWindow(terminal);
        ASSERT_TRUE(waitUntil([&] { return !activated.isEmpty(); }));
        EXPECT_EQ(activatedNames(), QStringList{"foot"});
        EXPECT_EQ(describe(workspace->runningApplications()), "foot*");
        EXPECT_EQ(workspace->frontTitle(), "~");
    }
}

TEST_F(WaylandToplevelTest, AWindowListThatEndsIsReportedOnce)
{
    const struct
    {
        const char *name;
        std::function<void(FakeCompositor &)> end;
    } cases[] = {
        {"the compositor quits", [](FakeCompositor &compositor) { compositor.quit(); }},
        {"the compositor ends the list", [](FakeCompositor &compositor) { compositor.finishToplevelLists(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        compositor.emplace(FakeCompositor::Offers{.toplevelManager = true});
        compositor->activateWindow(compositor->openWindow("org.gnome.TextEditor", "notes.txt"));
        const auto workspace = connectAndListen();
        ASSERT_TRUE(workspace);
        int lost = 0;
        QObject::connect(workspace.get(), &WaylandToplevelWorkspace::lost, [&lost] { ++lost; });

        c.end(*compositor);
        ASSERT_TRUE(waitUntil([&] { return !workspace->isAvailable(); }));
        // Nothing pretends to know the windows any more.
        EXPECT_EQ(workspace->runningApplications(), QList<DesktopApp>{});
        EXPECT_EQ(workspace->frontTitle(), "");
        // The condition is never true, so this waits out the 200 ms in which a second report could
        // still arrive. Its result says nothing and is ignored.
        waitUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(lost, 1);
    }
}

TEST_F(WaylandToplevelTest, NoWorkspaceWithoutTheWindowList)
{
    compositor.emplace(FakeCompositor::Offers{});
    // Two different failures give the same empty result: a compositor that offers no window list,
    // and a socket name that nobody serves.
    EXPECT_FALSE(WaylandToplevelWorkspace::connectTo(compositor->socketName(), catalog));
    EXPECT_FALSE(WaylandToplevelWorkspace::connectTo("wenu-no-compositor-here", catalog));
}

} // namespace

// The list as a real compositor's library serves it: a wire format other than
// the published one loses the connection here, which a fake built from the
// same protocol file cannot show.
TEST_F(WaylandToplevelTest, ReadsTheWindowListAsWlrootsServesIt)
{
    WlrootsToplevels wlroots;
    if (!wlroots.unavailable().isEmpty())
        GTEST_SKIP() << "wlroots is not installed: " << wlroots.unavailable().toStdString();
    // The fake offers no list of its own here, so the one the client finds is the one wlroots adds
    // to the display.
    compositor.emplace(FakeCompositor::Offers{});
    void *editor = nullptr;
    void *browser = nullptr;
    compositor->onDisplay([&](wl_display *display) {
        wlroots.offerOn(display);
        editor = wlroots.openWindow("org.gnome.TextEditor", "notes.txt");
        browser = wlroots.openWindow("Firefox-esr", "News");
        wlroots.setActivated(editor, true);
    });
    const auto workspace = connectAndListen();
    ASSERT_TRUE(workspace);
    // wlroots lists the newest window first.
    EXPECT_EQ(describe(workspace->runningApplications()), "Firefox ESR, Text Editor*");
    EXPECT_EQ(workspace->frontTitle(), "notes.txt");

    compositor->onDisplay([&](wl_display *) {
        // Each call changes one window, so the editor has to be switched off as well, or two
        // windows would be marked active.
        wlroots.setActivated(editor, false);
        wlroots.setActivated(browser, true);
    });
    ASSERT_TRUE(waitUntil([&] { return !activated.isEmpty(); }));
    EXPECT_EQ(activatedNames(), QStringList({"Firefox ESR"}));

    compositor->onDisplay([&](wl_display *) { wlroots.setTitle(browser, "Mail"); });
    ASSERT_TRUE(waitUntil([&] { return workspace->frontTitle() == "Mail"; }));

    compositor->onDisplay([&](wl_display *) { wlroots.closeWindow(editor); });
    // Closing a window behind the front one only drops its record: the browser stays active and no
    // switch is added.
    ASSERT_TRUE(waitUntil([&] { return describe(workspace->runningApplications()) == "Firefox ESR*"; }));
    EXPECT_TRUE(workspace->isAvailable());
    EXPECT_EQ(activatedNames(), QStringList({"Firefox ESR"}));
}
