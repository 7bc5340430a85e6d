/*
 * Builds the program's screens through DesktopScreenFactory and drives them as a user would, with
 * clicks, typing and Return. The fixture owns the state, services and fakes that the factory is
 * built on; appear() puts the root view over them, and showFrame() adds the frame that holds the
 * screens. Some tests ask the factory for a single widget, the others look for widgets inside the
 * frame. Time moves only when a test advances the manual clock, while answers from the local
 * server and queued events need the event loop to run. An update has to be offered before the
 * frame is shown for the tests that expect its page at once.
 */
#include "app/DesktopScreenFactory.h"
#include "app/SpeechDictation.h"
#include "app/UpdateServiceStatus.h"
#include "app/WorkSessionList.h"
#include "assistant/AudioStackLoader.h"
#include "assistant/InsightsService.h"
#include "assistant/OnDemandSpeechPlatform.h"

#include "backend/fake/EmptyHabitNoteStore.h"
#include "backend/fake/MemoryTaskStore.h"
#include "base/ManualClock.h"
#include "panel/content/FullPanelView.h"
#include "panel/content/PanelViewModel.h"
#include "panel/controls/CTAButton.h"
#include "panel/controls/ChatToggleButton.h"
#include "panel/controls/FooterActions.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/SpeakButton.h"
#include "panel/fake/FakeDictation.h"
#include "panel/fake/FakeInsightsFeed.h"
#include "panel/fake/LocalPanelState.h"
#include "panel/frame/PanelColumnWidget.h"
#include "panel/frame/PanelFrame.h"
#include "panel/ports/WindowSync.h"
#include "panel/shell/ChatWiring.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelColumn.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "platform/fake/FakeUserDefaults.h"
#include "screens/history/fake/FakeSessionHistory.h"
#include "screens/onboarding/fake/FakeOnboardingAssistant.h"
#include "screens/onboarding/fake/FakeOnboardingPermissions.h"
#include "screens/onboarding/fake/MemoryOnboardingProfileStore.h"
#include "screens/settings/AccountSettingsPage.h"
#include "screens/settings/TimezonePickerView.h"
#include "screens/settings/fake/FakeSettingsSource.h"
#include "screens/signin/PasswordResetCard.h"
#include "screens/signin/PasswordResetView.h"
#include "screens/signin/SignInScreens.h"
#include "screens/stats/StatsPage.h"
#include "screens/stats/fake/FakeStatsSource.h"
#include "screens/update/UpdateAvailableView.h"
#include "screens/worksession/fake/FakeSessionSource.h"
#include "shell/update/UpdateService.h"
#include "state/DesktopOnboardingCoordinator.h"
#include "state/core/StateContext.h"
#include "state/entities/HabitState.h"
#include "state/entities/NoteState.h"
#include "state/entities/ProjectState.h"
#include "state/focus/FocusSettings.h"
#include "state/insights/InsightState.h"
#include "state/navigation/NavigationState.h"
#include "state/tasks/TaskState.h"
#include "support/AppcastFixtures.h"
#include "support/AwaitTask.h"
#include "support/FakeSignInBackend.h"
#include "support/FakeSpeechPlatform.h"
#include "support/FixedTokenSource.h"
#include "support/MappedLibraries.h"
#include "support/RecordingUrlOpener.h"
#include "support/ScriptedHttpServer.h"
#include "support/WidgetLayoutCheck.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace wenu;
using namespace std::chrono_literals;

namespace {

// One of each entity a drawer opens on.
struct DrawerEntities
{
    Project project;
    Habit habit;
    Note note;
};

DrawerEntities drawerEntities()
{
    // Value-initialized, so the fields not set below hold their defaults and not leftover memory.
    DrawerEntities entities{};
    // The drawers that view or edit get these entities directly. They are not put into the
    // fixture's stores, so a drawer test must not expect to find them there.
    entities.project.id = QStringLiteral("p1");
    entities.project.name = QStringLiteral("Garden");
    entities.habit.id = QStringLiteral("h1");
    entities.habit.name = QStringLiteral("Read");
    entities.habit.targetPerWeek = 3;
    entities.habit.active = true;
    entities.note.id = QStringLiteral("n1");
    entities.note.title = QStringLiteral("Ideas");
    return entities;
}

// The program's own screens, built by its factory, over the root view on an
// in-memory state, a manual clock, a scripted speech platform and a real
// update service that reads its appcast from a local server.
class ProgramScreensTest : public ::testing::Test
{
protected:
    ProgramScreensTest()
    {
        // The clock and the animation switch are static and seen by the whole process. Both are
        // set before any widget exists and put back in the destructor.
        Clock::setCurrent(&clock);
        AnimatedValue::setAnimationsEnabled(false);
        // Together these two take the panel past the session check and the sign-in, so the tests
        // start on the signed-in panel.
        state.setIsCheckingSession(false);
        state.setIsAuthenticated(true);
        // No window controller feeds this port here, so the height of the screen is given by hand.
        window.setVisibleScreenHeight(700);
    }
    ~ProgramScreensTest() override
    {
        // The frame was built on the view and goes first. Both go before the clock is withdrawn,
        // so no widget is left that could still ask for the time.
        frame.reset();
        view.reset();
        AnimatedValue::setAnimationsEnabled(true);
        Clock::setCurrent(nullptr);
    }

    panel::ContentView &appear()
    {
        // Replaces any earlier view, so a reference returned by a previous call ends here.
        view = std::make_unique<panel::ContentView>(
            panel::ShellServices{state, window, update, insights, dictation, nullptr, clock});
        view->handleAppear();
        return *view;
    }
    panel::PanelFrame &showFrame()
    {
        // Calls appear() itself, so a test uses either this or appear(), not both: a second view
        // would pull the first from under whoever holds it.
        frame = std::make_unique<panel::PanelFrame>(appear(), factory);
        frame->resize(760, 760);
        frame->show();
        return *frame;
    }
    // The updater reads an appcast offering 2.4.0 to this 1.0.0.
    void offerUpdate(const QString &extra)
    {
        // The extra text goes inside the appcast's item. Left empty, the update is one that can be
        // put off; the forced-update test passes an element that makes it required.
        server.answerPath(QStringLiteral("/appcast.xml"), 200, appcast(appcastItem(QStringLiteral("2.4.0"), extra)));
        updates.checkForUpdates();
        ASSERT_TRUE(waitUntil([&] { return !updates.isCheckingForUpdates(); }));
    }

    // Stands still until a test advances it, so delays run out exactly when the test says so.
    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)};
    // Members are constructed in the order they are declared, and many of those below are
    // initialized from earlier ones. Moving one above something it uses would hand over an object
    // that does not exist yet.
    panel::LocalPanelState state{clock};
    panel::WindowSync window;
    ScriptedHttpServer server;
    QNetworkAccessManager network;
    RecordingUrlOpener opener;
    // Takes the server's address at construction, so the server has to be declared above it.
    // Version 1.0.0 is what the 2.4.0 of offerUpdate() is compared with.
    UpdateService updates{network, opener,
                          UpdateService::Settings{server.url(QStringLiteral("/appcast.xml")), QStringLiteral("1.0.0")},
                          clock};
    UpdateServiceStatus update{updates};
    panel::FakeInsightsFeed insights;
    // Borrowed from the platform that the dictation owns; null until a dictation has made the fake
    // one.
    test::FakeSpeechPlatform *speech = nullptr;
    // Set before the first dictation: the program's own speech, its modules as built.
    bool realSpeech = false;
    AudioStackLoader audio{QStringLiteral(WENU_AUDIO_MODULE)};
    // Runs when the dictation first needs a platform and not at construction, which is why a test
    // can still set realSpeech in its body. The return type is spelled out because the two
    // branches return pointers to different classes.
    SpeechDictation dictation{[this]() -> std::unique_ptr<SpeechPlatform> {
        if (realSpeech)
            return std::make_unique<OnDemandSpeechPlatform>(audio, QStringLiteral(WENU_SPEECH_MODULE));
        auto platform = std::make_unique<test::FakeSpeechPlatform>();
        speech = platform.get();
        return platform;
    }};
    PanelViewModel model;
    WorkSessionList sessions;
    FakeSignInBackend signInBackend;
    RecordingUrlOpener signInBrowser;
    SignInScreens signIn{{signInBackend, signInBrowser, [] {}, [] {}}};
    FakeStatsSource stats;
    MemoryTaskStore store{clock};
    // The callback throws away the text it is given; no test here reads it.
    StateContext context{clock, [](const QString &) {}};
    TaskState tasks{store, context};
    ProjectState projects{store, context};
    FakeSessionSource session;
    FakeSessionHistory history;
    InsightState insightState;
    test::FixedTokenSource tokens{std::nullopt};
    // Keeps the settings file away from the user's own. The directory is declared first so that it
    // outlives the QSettings, which may still write when it is destroyed.
    QTemporaryDir settingsDir;
    QSettings defaults{settingsDir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    // Points at the local server, so a request made by this service stays on the machine.
    InsightsService insightsService{server.url(QString()).toString(QUrl::StripTrailingSlash), tokens, defaults};
    EmptyHabitNoteStore habitsAndNotes;
    HabitState habits{habitsAndNotes, context};
    NoteState notes{habitsAndNotes, context};
    MemoryOnboardingProfileStore profiles;
    DesktopOnboardingCoordinator coordinator{profiles};
    FakeOnboardingPermissions permissions;
    FakeSettingsSource settings;
    FakeUserDefaults focusDefaults;
    FocusSettings focus{focusDefaults};
    NavigationState navigation;
    // Declared after everything it is given, so it is built last and destroyed before them. The
    // two callbacks in the onboarding group make a new assistant and a new dictation at each call.
    DesktopScreenFactory factory{model,
                                 sessions,
                                 signIn,
                                 tasks,
                                 projects,
                                 session,
                                 stats,
                                 history,
                                 {insightState, insightsService, tokens},
                                 {projects, habits, notes, tasks},
                                 updates,
                                 {coordinator, permissions, [] { return std::make_unique<FakeOnboardingAssistant>(); },
                                  [] { return std::make_unique<panel::FakeDictation>(); }},
                                 {settings, focus, navigation}};
    // The view and the frame come last, so even without the explicit resets they would be
    // destroyed before the factory and the state.
    std::unique_ptr<panel::ContentView> view;
    std::unique_ptr<panel::PanelFrame> frame;
};

} // namespace

TEST_F(ProgramScreensTest, TheFooterTalksToTheAssistantAndStartsASession)
{
    panel::ContentView &v = appear();
    state.setPanelMode(PanelMode::full);
    // The program's footer, as the panel column places it.
    std::unique_ptr<QWidget> footer(factory.footer(v, nullptr));
    // The size stands in for the place the panel column would give the footer; the geometry
    // checked below follows from it.
    footer->resize(320, 88);
    footer->show();
    ASSERT_NE(footer->findChild<FooterActions *>(), nullptr);
    FooterActions &bar = *footer->findChild<FooterActions *>();
    // The footer is 320 wide with 16 px on either side, which leaves 320 - 2 * 16 = 288 for the
    // bar. Its top is whatever remains of 88 after the 14 px below it and its own height.
    EXPECT_EQ(bar.geometry(), QRect(16, 88 - 14 - FooterActions::barHeight, 288, FooterActions::barHeight));
    EXPECT_EQ(bar.chatButton()->caption(), QStringLiteral("Chat"));
    EXPECT_EQ(bar.sessionButton()->caption(), QStringLiteral("Start Work Session"));
    // At rest the two buttons share the bar equally; once a session is starting, the check at the
    // end expects the session button to have it all.
    EXPECT_EQ(bar.chatButton()->width(), bar.sessionButton()->width());

    // The chat opens in voice mode and starts listening.
    QTest::mouseClick(bar.chatButton(), Qt::LeftButton);
    EXPECT_TRUE(v.showingChat());
    EXPECT_TRUE(bar.isChatActive());
    ASSERT_TRUE(bar.speakButton()->isVisible());
    // Whatever the chat has put off runs only when the clock is moved by hand; 300 ms is enough
    // for listening to start.
    clock.advance(300ms);
    EXPECT_TRUE(bar.speakButton()->isListening());
    EXPECT_EQ(bar.speakButton()->caption(), QStringLiteral("Listening..."));

    // Typing: dictation stops, the field takes the text, Return sends it.
    QTest::mouseClick(bar.keyboardButton(), Qt::LeftButton);
    EXPECT_EQ(v.chat().inputMode(), ChatInputMode::text);
    // Two voices must not write to one field: with the keyboard in use, the recognizer has to be
    // off before the keys arrive.
    EXPECT_FALSE(dictation.isListening());
    ASSERT_TRUE(bar.textField()->isVisible());
    QTest::keyClicks(bar.textField(), QStringLiteral("plan my day"));
    QTest::keyClick(bar.textField(), Qt::Key_Return);
    // Return reaches the chat as a newline at the end of the text: 11 characters typed, 12 held.
    EXPECT_EQ(v.chat().textInput(), QStringLiteral("plan my day\n"));

    // Back to voice: the typed text goes and dictation starts again.
    QTest::mouseClick(bar.micButton(), Qt::LeftButton);
    EXPECT_EQ(v.chat().inputMode(), ChatInputMode::voice);
    EXPECT_EQ(v.chat().textInput(), QString());
    EXPECT_TRUE(bar.speakButton()->isVisible());

    // Closed through the chat and not by a button, so the bar has to follow the view's state and
    // not its own clicks.
    v.chat().onClose();
    EXPECT_FALSE(bar.isChatActive());
    QTest::mouseClick(bar.sessionButton(), Qt::LeftButton);
    // Checked with ASSERT because the caption and the width below describe this state and mean
    // nothing outside it.
    ASSERT_TRUE(v.panel().isStartingWorkSession());
    EXPECT_EQ(bar.sessionButton()->caption(), QStringLiteral("Starting..."));
    EXPECT_EQ(bar.sessionButton()->width(), bar.width()) << "the session button takes the whole bar";
}

// Opening the chat starts dictation, which asks for the microphone first:
// without one, nothing of speech recognition is loaded.
TEST_F(ProgramScreensTest, OpeningTheChatWithoutAMicrophoneLoadsNoSpeech)
{
    // No sound server to find an input on, whatever this machine has.
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse");
    realSpeech = true;
    // Libraries are mapped for the whole process. If an earlier test had already loaded this one,
    // finding it later would say nothing about this test, so the starting point is checked first.
    ASSERT_FALSE(isMapped("wenu-speech.so"));
    panel::ContentView &v = appear();
    state.setPanelMode(PanelMode::full);
    std::unique_ptr<QWidget> footer(factory.footer(v, nullptr));
    footer->resize(320, 88);
    footer->show();
    FooterActions &bar = *footer->findChild<FooterActions *>();
    QTest::mouseClick(bar.chatButton(), Qt::LeftButton);
    ASSERT_TRUE(v.showingChat());
    // Two rounds of clock and events: the first runs what opening the chat put off and delivers
    // its results, the second does the same for anything those results put off in turn.
    clock.advance(300ms);
    drainEvents();
    clock.advance(300ms);
    drainEvents();

    // Shows that the dictation did get as far as the microphone. Without this check, the missing
    // speech libraries below could just mean that nothing had been started.
    EXPECT_TRUE(audio.isLoaded()) << "the microphone was asked about";
    EXPECT_FALSE(dictation.isListening());
    EXPECT_FALSE(isMapped("wenu-speech.so"));
    EXPECT_FALSE(isMapped("libpocketsphinx.so"));
    // The chat is closed while the variable is still set, so closing it runs under the same
    // conditions as the rest of the test.
    v.chat().onClose();
    // The environment belongs to the process; left set, the variable would reach the tests that
    // run after this one.
    qunsetenv("PULSE_SERVER");
}

// Every slot of the shell is built by one of the program's screens; the
// factory has no stand-in to fall back on.
TEST_F(ProgramScreensTest, EverySlotHasItsScreen)
{
    panel::ContentView &v = appear();
    // The screens are built without a parent, so this list owns them. It is local to the test and
    // therefore gone before the fixture takes down the view they were built on.
    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> built;
    for (const panel::DrawerSlot slot : panel::allDrawerSlots)
        built.emplace_back(panel::drawerName(slot), factory.drawer(v, slot, nullptr));
    // The pages are listed by hand, unlike the drawers, so a new page has to be added here to be
    // covered.
    for (const panel::PanelPage page : {panel::PanelPage::accountSettings, panel::PanelPage::workSessionStats,
                                        panel::PanelPage::taskStats, panel::PanelPage::workSessionSummary})
        built.emplace_back(QStringLiteral("page %1").arg(int(page)), factory.page(v, page, nullptr));
    built.emplace_back(QStringLiteral("onboarding"), factory.onboarding(v, nullptr));
    built.emplace_back(QStringLiteral("update prompt"), factory.updatePrompt(v, true, nullptr));
    built.emplace_back(QStringLiteral("pill"), factory.workSessionPill(v, nullptr));
    built.emplace_back(QStringLiteral("chat"), factory.chat(v, nullptr));
    built.emplace_back(QStringLiteral("login"), factory.loginPanel(v, nullptr));
    built.emplace_back(QStringLiteral("password reset"), factory.passwordReset(v, nullptr));
    // The name travels with each widget so that a failure says which slot came back empty.
    for (const auto &[slot, screen] : built)
        EXPECT_NE(screen, nullptr) << qPrintable(slot);
}

TEST_F(ProgramScreensTest, AForcedUpdateTakesThePanelWithTheUpdatePage)
{
    // Offered before the frame is shown, so the frame comes up with the update already known.
    offerUpdate(QStringLiteral("<wenu:forceUpdate>true</wenu:forceUpdate>"));
    ASSERT_TRUE(updates.isForceUpdate());
    panel::PanelFrame &f = showFrame();
    // Nothing in the test or the fixture sets this mode, so it has to come from the update page.
    EXPECT_EQ(state.panelMode(), PanelMode::full) << "the page opens the panel";
    auto *page = f.findChild<UpdateAvailableView *>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Update Required"));
    // A required update offers no way to put it off, so the button is absent and not just
    // disabled.
    EXPECT_EQ(page->laterButton(), nullptr);
    EXPECT_FALSE(f.panelColumn()->isVisible()) << "nothing else of the panel can be reached";
    QTest::mouseClick(page->updateButton(), Qt::LeftButton);
    // The opener records addresses and opens no browser; exactly one entry means the click asked
    // once.
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(ProgramScreensTest, AnUpdateThatIsPutOffGivesThePanelBack)
{
    // With no extra element the update is optional, which is what gives the page its second
    // button.
    offerUpdate(QString());
    panel::PanelFrame &f = showFrame();
    auto *page = f.findChild<UpdateAvailableView *>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->laterButton(), nullptr);
    QTest::mouseClick(page->laterButton(), Qt::LeftButton);
    // The click has to travel from the page to the service, where the dismissal is kept; the frame
    // then gives the panel its place back.
    EXPECT_TRUE(updates.dismissedForSession());
    EXPECT_TRUE(f.panelColumn()->isVisible());
}

TEST_F(ProgramScreensTest, EveryWidgetOfThePanelUsesTheThemesTypeface)
{
    theme::installApplicationFont();
    // QFontInfo reports the family that is really used after font matching, where QFont would just
    // repeat the one asked for. A font that failed to install therefore shows up here.
    const QString family = QFontInfo(theme::font(13)).family();
    // Checked before the loop: if the theme's font were missing, every widget could fall back to
    // the same substitute and the loop would still agree with itself.
    EXPECT_EQ(family, QStringLiteral("Inter"));
    panel::PanelFrame &f = showFrame();
    state.setPanelMode(PanelMode::full);
    // Covers hidden children too, but only those that exist now; a screen built when it is first
    // opened is not among them.
    for (const QWidget *widget : f.findChildren<QWidget *>())
        EXPECT_EQ(QFontInfo(widget->font()).family(), family) << widget->metaObject()->className();
}

TEST_F(ProgramScreensTest, TheStatisticsPagesTakeThePanelAndGoBack)
{
    panel::PanelFrame &f = showFrame();
    state.setPanelMode(PanelMode::full);
    struct Case
    {
        panel::PanelPage page;
        const char *title;
    };
    for (const Case &c :
         {Case{panel::PanelPage::taskStats, "Task Stats"}, Case{panel::PanelPage::workSessionStats, "Session Stats"}}) {
        view->panel().openPage(c.page);
        ASSERT_TRUE(state.isPageShown(c.page)) << c.title;
        // The page just made: one closed before may wait for its deletion.
        ASSERT_FALSE(f.findChildren<StatsPage *>().isEmpty()) << c.title;
        StatsPage *page = f.findChildren<StatsPage *>().last();
        // The page fills itself after it has opened, so its labels are read once it reports
        // content.
        ASSERT_TRUE(waitUntil([&] { return page->state() == StatsScreenState::content; })) << c.title;
        QStringList texts;
        for (const QLabel *label : page->findChildren<QLabel *>())
            texts.append(label->text());
        EXPECT_TRUE(texts.contains(QString::fromLatin1(c.title))) << texts.join(", ").toStdString();
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        // The back button has to clear the page in the state, not just hide the widget; otherwise
        // the second round would start with the first page still open.
        EXPECT_FALSE(state.isPageShown(c.page)) << c.title;
        drainEvents();
    }
    // Each source call happens once over both rounds: the task page refreshes the tasks and the
    // session page loads the recent sessions with 100. A page that also loaded the other's data,
    // or loaded its own twice, would change these records.
    EXPECT_EQ(stats.taskRefreshes, 1);
    EXPECT_EQ(stats.recentLoads, QList<qint64>({100}));
}

TEST_F(ProgramScreensTest, TheFullPanelsEndScrollsIntoItsWindow)
{
    panel::PanelFrame &f = showFrame();
    state.setPanelMode(PanelMode::full);
    // Lets the layout settle before heights are compared.
    drainEvents();
    const QList<FullPanelView *> panels = f.findChildren<FullPanelView *>();
    ASSERT_EQ(panels.size(), 1);
    const FullPanelView *full = panels.front();
    // The panel is laid out taller than the window onto it; what lies in between must
    // scroll into the window, or it would be cut with no sign that it scrolls.
    const int below = full->height() - full->parentWidget()->height();
    // Without an overhang there would be nothing to scroll, and the check below would pass on any
    // spacer.
    ASSERT_GT(below, 0);
    // The spacer at the end has to cover the whole overhang. With a panel of 900 px in a window of
    // 700, for example, 200 px lie below the edge and a spacer of 150 would leave the last 50 out
    // of reach.
    EXPECT_GE(full->bottomSpacer()->height(), below);
}

TEST_F(ProgramScreensTest, TheResetCardGrowsForItsMessageAndKeepsItsFieldsWhole)
{
    panel::PanelFrame &f = showFrame();
    state.setIsShowingPasswordReset(true);
    const QList<PasswordResetCard *> cards = f.findChildren<PasswordResetCard *>();
    ASSERT_EQ(cards.size(), 1);
    PasswordResetCard *card = cards.front();
    // Taken before the message appears, as the measure for the growth checked below.
    const int before = card->height();
    // Every field gets the same five letters, so the message that follows cannot be about two
    // entries that differ.
    for (QLineEdit *field : card->findChildren<QLineEdit *>())
        QTest::keyClicks(field, QStringLiteral("abcde"));
    // The button is found by its accessible name, since the card offers the test no getter for it
    // here.
    for (QAbstractButton *button : card->findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == QStringLiteral("Update Password"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    drainEvents();
    // The message has to be there first; without it the height would have no reason to change.
    ASSERT_TRUE(card->view().errorMessage().has_value());
    EXPECT_GT(card->height(), before) << "the card makes room for the message";
    EXPECT_EQ(layoutFaults(*card), QStringList());
}

TEST_F(ProgramScreensTest, TheTimezoneSheetCoversThePanelDownToItsBottomEdge)
{
    // Set before the settings page is opened, so the page finds a time zone when it reads its
    // source.
    settings.timezone = std::optional<QString>(QStringLiteral("America/New_York"));
    panel::PanelFrame &f = showFrame();
    state.setPanelMode(PanelMode::full);
    view->panel().openPage(panel::PanelPage::accountSettings);
    ASSERT_EQ(f.findChildren<AccountSettingsPage *>().size(), 1);
    AccountSettingsPage *page = f.findChildren<AccountSettingsPage *>().front();
    drainEvents();
    // Presses the first visible button with the name; hidden ones are passed over, since a button
    // of the same name may exist in a part that is not shown. FAIL() leaves this lambda alone, so
    // the test goes on and its later checks may fail too.
    const auto press = [&](const QString &name) {
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
            if (button->accessibleName() == name && button->isVisible())
                return button->click();
        }
        FAIL() << name.toStdString();
    };
    press(QStringLiteral("Timezone"));
    // Looked up after the first press has run, so it may be a button that the first press brought
    // up.
    press(QStringLiteral("Change timezone"));
    drainEvents();
    ASSERT_EQ(page->findChildren<TimezonePickerView *>().size(), 1);
    const TimezonePickerView *sheet = page->findChildren<TimezonePickerView *>().front();
    const QWidget *column = f.findChild<panel::PanelColumnWidget *>();
    // The sheet and the column have different parents, so their own positions cannot be compared.
    // Both are mapped into the frame's coordinates first.
    const QRect panelArea(column->mapTo(&f, QPoint(0, 0)), column->size());
    const QRect sheetArea(sheet->mapTo(&f, QPoint(0, 0)), sheet->size());
    EXPECT_EQ(sheetArea, panelArea) << "no seam between the sheet and the panel's edges";
    // The page reads what this test holds.
    frame.reset();
}

// Whatever opens takes the keyboard on its first control that loses nothing,
// never on one that deletes or signs out, however early that one stands: a
// Return at once must not delete the session on show.
TEST_F(ProgramScreensTest, EveryDrawerOpensOnAControlThatLosesNothing)
{
    using panel::PendingDrawer;
    panel::PanelFrame &f = showFrame();
    state.setPanelMode(PanelMode::full);
    // QApplication::focusWidget() is null while no window of the program is active, and showing a
    // window does not activate it on every platform.
    QApplication::setActiveWindow(&f);
    WorkSession stored{};
    stored.id = QStringLiteral("s1");
    // The times and the duration agree: from 3600 s ago to 600 s ago is 3000 s.
    stored.startTime = clock.now().addSecs(-3600);
    stored.endTime = clock.now().addSecs(-600);
    stored.durationSeconds = 3000;
    Item task{};
    task.id = QStringLiteral("t1");
    task.name = QStringLiteral("Write the report");
    task.createdAt = clock.now();
    const auto [project, habit, note] = drawerEntities();
    struct Case
    {
        PendingDrawer drawer;
        const char *opensOn;
    };
    // Viewing or editing a project or a note opens on Back; the other drawers open on Close. Both
    // leave the drawer without changing what it shows.
    const Case cases[] = {
        {PendingDrawer::workSession(makeWorkSessionWithDetails(stored, {}, {}, {})), "Close"},
        {PendingDrawer::taskEdit(task), "Close"},
        {PendingDrawer::of(PendingDrawer::Kind::taskAdd), "Close"},
        {PendingDrawer::projectView(project), "Back"},
        {PendingDrawer::projectEdit(project), "Back"},
        {PendingDrawer::of(PendingDrawer::Kind::projectAdd), "Close"},
        {PendingDrawer::habitEdit(habit), "Close"},
        {PendingDrawer::of(PendingDrawer::Kind::habitAdd), "Close"},
        {PendingDrawer::noteView(note), "Back"},
        {PendingDrawer::noteEdit(note), "Back"},
        {PendingDrawer::of(PendingDrawer::Kind::noteAdd), "Close"},
        {PendingDrawer::of(PendingDrawer::Kind::settings), "Close"},
        {PendingDrawer::of(PendingDrawer::Kind::insights), "Close"},
    };
    for (const Case &c : cases) {
        // Several kinds of request can lead into the same drawer system, and closing needs the
        // slot and not the kind.
        const panel::DrawerSlot slot = panel::slotOf(c.drawer.kind);
        const QString drawer = panel::drawerName(slot);
        view->drawers().openDrawer(c.drawer);
        // The focus may be handed over by queued events, so it is read after they have run.
        drainEvents();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << qPrintable(drawer);
        // Checked apart from the name: should the expected name ever be changed along with the
        // drawer, a deleting control would still fail here.
        EXPECT_FALSE(isDestructive(focused)) << qPrintable(drawer);
        EXPECT_EQ(focused->accessibleName(), QString::fromLatin1(c.opensOn)) << qPrintable(drawer);
        // Closed before the next case, so each drawer has to take the keyboard afresh and cannot
        // pass on the focus of the one before.
        view->drawers().closeDrawer(slot);
        drainEvents();
    }
}

// Asked before a delete, the Return at hand answers Cancel: the confirmation
// opens on it, and the drawer stays with nothing deleted.
TEST_F(ProgramScreensTest, EveryDeleteConfirmationOpensOnCancel)
{
    using panel::PendingDrawer;
    panel::PanelFrame &f = showFrame();
    state.setPanelMode(PanelMode::full);
    QApplication::setActiveWindow(&f);
    const auto [project, habit, note] = drawerEntities();
    // Asks the accessibility interface for the name, because QWidget::accessibleName() is empty
    // unless it was set, while the interface falls back to the button's text. Returns null when no
    // visible button matches, which the test uses to see that the confirmation is gone.
    const auto shownButton = [&](const QString &name) -> QAbstractButton * {
        for (QAbstractButton *button : f.findChildren<QAbstractButton *>()) {
            if (button->isVisible() && QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name) == name)
                return button;
        }
        return nullptr;
    };
    struct Case
    {
        PendingDrawer drawer;
        const char *deleteButton;
    };
    // These three drawers edit something that exists, which is why they can offer a delete.
    for (const Case &c :
         {Case{PendingDrawer::projectEdit(project), "Delete Project"},
          Case{PendingDrawer::habitEdit(habit), "Delete Habit"}, Case{PendingDrawer::noteEdit(note), "Delete Note"}}) {
        const panel::DrawerSlot slot = panel::slotOf(c.drawer.kind);
        view->drawers().openDrawer(c.drawer);
        drainEvents();
        QAbstractButton *remove = shownButton(QString::fromLatin1(c.deleteButton));
        ASSERT_NE(remove, nullptr) << c.deleteButton;
        QTest::mouseClick(remove, Qt::LeftButton);
        // Looked up after the press, so it is the Cancel of the confirmation that the delete
        // button has opened.
        QAbstractButton *cancel = shownButton(QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr) << c.deleteButton;
        EXPECT_TRUE(cancel->hasFocus()) << c.deleteButton;
        // Sent to whatever holds the focus and not to the Cancel button by name, so the key goes
        // where a user's Return would go.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(shownButton(QStringLiteral("Cancel")), nullptr) << c.deleteButton;
        // The confirmation closes alone: a Return that had confirmed the delete, or closed more
        // than the question, would be caught by the drawer missing here.
        EXPECT_TRUE(view->state().isDrawerShown(slot)) << c.deleteButton;
        view->drawers().closeDrawer(slot);
        drainEvents();
    }
}
