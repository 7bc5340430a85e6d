/*
 * Builds the program's long-lived objects in one struct and wires them together in two stages. The
 * constructor makes Parts, whose members lean on those declared above them, and gives the desktop
 * a callback. start() runs the desktop, which calls back into buildContent: that makes the
 * adapters over the desktop's own objects, then the factory, the view and the frame, and ends in
 * connectContent, which joins their signals. From then on the parts reach each other mostly
 * through those connections. At the end the frame goes first, then the parts in reverse order.
 */
#include "app/DesktopProgram.h"

#include "app/AppSettingsSource.h"
#include "app/AppShellState.h"
#include "app/AssistantInsightsFeed.h"
#include "app/AssistantInsightsSource.h"
#include "app/BackendShellAdapter.h"
#include "app/BackendSignIn.h"
#include "app/BackendTokenSource.h"
#include "app/ChatServiceAssistant.h"
#include "app/CoordinatorOnboarding.h"
#include "app/CoordinatorOnboardingStatus.h"
#include "app/DesktopScreenFactory.h"
#include "app/FontConfigPreload.h"
#include "app/OverlayWindowSync.h"
#include "app/PanelStateAdapter.h"
#include "app/PanelViewModelBinding.h"
#include "app/SpeechDictation.h"
#include "app/SystemOnboardingPermissions.h"
#include "app/UnavailableFeatureTexts.h"
#include "app/UpdateServiceStatus.h"
#include "app/WorkSessionList.h"
#include "assistant/AudioStackLoader.h"
#include "assistant/InsightsService.h"
#include "assistant/OnDemandSpeechPlatform.h"
#include "backend/api/RealtimeNotifications.h"
#include "backend/service/RealtimeSyncService.h"
#include "backend/service/RealtimeWorkSessionBroadcaster.h"
#include "backend/service/SupabaseOnboardingProfileStore.h"
#include "backend/service/SupabaseService.h"
#include "base/FreedMemoryReturn.h"
#include "base/NotificationCenter.h"
#include "base/PrivateFiles.h"
#include "panel/content/PanelViewModel.h"
#include "panel/frame/PanelFrame.h"
#include "panel/shell/ContentView.h"
#include "panel/theme/QuietPainting.h"
#include "panel/theme/Theme.h"
#include "platform/LinuxPlatform.h"
#include "platform/RunningSessionFolder.h"
#include "screens/history/AppSessionHistory.h"
#include "screens/onboarding/OnboardingScreens.h"
#include "screens/onboarding/TourOverlayView.h"
#include "screens/signin/SignInScreens.h"
#include "screens/stats/AppStatsSource.h"
#include "screens/worksession/AppSessionSource.h"
#include "shell/input/SwipeMonitor.h"
#include "shell/links/DeepLinkRouter.h"
#include "shell/notifications/NotificationService.h"
#include "shell/overlay/OverlayContentWrapper.h"
#include "shell/overlay/OverlayWindowController.h"
#include "shell/startup/DesktopEntry.h"
#include "shell/window/DesktopApplication.h"
#include "shell/window/DesktopUrlOpener.h"
#include "state/AppState.h"
#include "state/DesktopOnboardingCoordinator.h"
#include "state/focus/FocusPlatform.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSettings>

namespace wenu {

// Declared in the order they must be built; destroyed in reverse.
struct DesktopProgram::Parts
{
    // The content callback leads to buildContent, which reads m. That pointer is set only once
    // this constructor has returned, so the desktop must not ask for its content while it is
    // itself being constructed.
    Parts(DesktopProgram &program, SupabaseService &supabase, RealtimeSyncService &realtime)
        : supabase(supabase)
        , realtime(realtime)
        , desktop(DesktopWiring{
              backend, shellState, onboarding, insightsSource,
              [&program](DesktopApplication &app, QWidget *parent) { return program.buildContent(app, parent); }})
    {
        // These two are handed over after construction, as the state's own constructor does not
        // take them.
        state.workSessionState().setWorkSessionBroadcaster(&broadcaster);
        state.setRunningSessionRecords(&sessionRecords);
    }

    // First, so that it overlaps all that is built before the panel's content.
    FontConfigPreload fonts;
    SupabaseService &supabase;
    RealtimeSyncService &realtime;
    RealtimeNotifications notifications{NotificationCenter::defaultCenter()};
    // The desktop the focus guard watches, and the phone told of sessions:
    // both outlive the state.
    LinuxPlatform platform{Clock::current()};
    RealtimeWorkSessionBroadcaster broadcaster{realtime};
    RunningSessionFolder sessionRecords;
    AppState state{supabase, notifications, FocusPlatform::of(platform)};
    SupabaseOnboardingProfileStore profileStore{supabase};
    DesktopOnboardingCoordinator coordinator{profileStore};
    QSettings defaults;
    BackendTokenSource tokens{supabase};
    // Built from the token source and the settings store, so both stand above it.
    InsightsService insights{supabase.settings().assistantUrl, tokens, defaults};

    // The four adapters the desktop's constructor receives; they must stay above desktop in this
    // list.
    BackendShellAdapter backend{supabase, realtime};
    AppShellState shellState{state};
    CoordinatorOnboarding onboarding{coordinator};
    AssistantInsightsSource insightsSource{insights};

    // The panel's side of the same sources: buildContent hands these three to the content view, so
    // they must outlive it.
    PanelStateAdapter panelState{state};
    AssistantInsightsFeed insightsFeed{insights};
    CoordinatorOnboardingStatus onboardingStatus{coordinator};
    // The microphone's module, loaded when it is first asked about; each
    // dictation source loads the recognizer for each of its dictations.
    AudioStackLoader audio;
    // Each call makes a new platform over the one shared loader, so audio must outlive every
    // platform handed out.
    std::unique_ptr<SpeechPlatform> makeSpeech() { return std::make_unique<OnDemandSpeechPlatform>(audio); }
    SpeechDictation dictation{[this] { return makeSpeech(); }};
    PanelViewModel model;
    PanelViewModelBinding binding{state, model};
    WorkSessionList sessions;
    BackendSignIn signInBackend{supabase};
    DesktopUrlOpener browser;
    // The second callback uses desktop, which is declared further down, so neither a sign-in
    // screen nor its callbacks may be used before Parts is fully built.
    SignInScreens signIn{{signInBackend, browser, [this] { state.accountState().setIsAuthenticated(true); },
                          [this] { (void)desktop.googleSignIn(); }}};
    AppStatsSource stats{state.taskState(), state.workSessionState()};
    AppSessionSource session{state.taskState(), state.workSessionState(), state.focusState()};
    AppSessionHistory history{state.workSessionState()};
    FreedMemoryReturn freedMemory;

    DesktopApplication desktop;
    // Made with the panel, over the desktop's window controller and updater.
    std::unique_ptr<OverlayWindowSync> window;
    // Like the other pointers here, null until buildContent runs. They stand below desktop so that
    // they are destroyed before the updater and the other desktop objects they were made over.
    std::unique_ptr<UpdateServiceStatus> update;
    std::unique_ptr<SystemOnboardingPermissions> permissions;
    std::unique_ptr<AppSettingsSource> settings;
    std::unique_ptr<DesktopScreenFactory> factory;
    std::unique_ptr<panel::ContentView> view;
    // The frame belongs to its Qt parent, not to Parts. The guarded pointer turns null if the
    // parent deletes the frame first, which makes the delete in the destructor harmless then.
    QPointer<panel::PanelFrame> frame;
};

DesktopProgram::DesktopProgram(SupabaseService &supabase, RealtimeSyncService &realtime, QObject *parent)
    : QObject(parent)
    , m(std::make_unique<Parts>(*this, supabase, realtime))
{
    // These run before start() builds the panel, so its widgets are made with the font already
    // installed.
    FreedMemoryReturn::returnLargeBlocksAtOnce();
    keepFillsOnFewThreads();
    theme::installApplicationFont();
}

DesktopProgram::~DesktopProgram()
{
    // The frame lives in the desktop's window but reads the view and the parts after it.
    delete m->frame;
}

bool DesktopProgram::start(const QStringList &arguments)
{
    // Earlier versions left the folder and its files readable by everyone.
    keepPrivate(privateDataFolder());
    // handleAppear needs the view that buildContent makes during the desktop's start. When the
    // start is refused the view may still be null, so it is not touched.
    if (!m->desktop.start(arguments))
        return false;
    m->view->handleAppear();
    return true;
}

int DesktopProgram::exitCode() const
{
    return m->desktop.exitCode();
}
DesktopApplication &DesktopProgram::desktop()
{
    return m->desktop;
}
AppState &DesktopProgram::state()
{
    return m->state;
}
panel::ContentView *DesktopProgram::view() const
{
    return m->view.get();
}
panel::PanelFrame *DesktopProgram::frame() const
{
    return m->frame;
}

// The order matters: the factory takes references into permissions and settings, the view takes
// window and update, and the frame takes the view and the factory. Each pointer must be filled
// before the line that dereferences it.
QWidget *DesktopProgram::buildContent(DesktopApplication &desktop, QWidget *parent)
{
    m->fonts.wait();
    m->permissions = std::make_unique<SystemOnboardingPermissions>(
        desktop.notifications(), m->platform.accessibilityTrust(), [this] { return m->makeSpeech(); });
    m->window = std::make_unique<OverlayWindowSync>(desktop.overlay());
    m->update = std::make_unique<UpdateServiceStatus>(desktop.updates());
    m->settings = std::make_unique<AppSettingsSource>(AppSettingsSource::Services{
        m->supabase, m->realtime, m->state.accountState(), desktop.updates(), desktop.notifications(),
        m->platform.accessibilityTrust(), [this] { return m->makeSpeech(); },
        featuresOffTexts(m->platform.unavailableFeatures())});
    // Each onboarding chat gets an assistant of its own, made when it is asked for, while the
    // token source is shared with the insights client and the ordinary chat.
    m->factory = std::make_unique<DesktopScreenFactory>(
        m->model, m->sessions, m->signIn, m->state.taskState(), m->state.projectState(), m->session, m->stats,
        m->history, DesktopScreenFactory::Assistant{m->state.insightState(), m->insights, m->tokens},
        EntityStates{m->state.projectState(), m->state.habitState(), m->state.noteState(), m->state.taskState()},
        desktop.updates(),
        OnboardingServices{
            m->coordinator, *m->permissions,
            [this] { return std::make_unique<ChatServiceAssistant>(m->supabase.settings().assistantUrl, m->tokens); },
            [this] {
                // The caller owns this dictation, unlike the shared one in Parts, so its memory
                // hook has to be attached here before it is handed over.
                auto dictation = std::make_unique<SpeechDictation>([this] { return m->makeSpeech(); });
                freeMemoryAfterDictation(*dictation);
                return dictation;
            }},
        DesktopScreenFactory::Settings{*m->settings, m->state.focusState().settings(), m->state.navigationState()});
    m->view = std::make_unique<panel::ContentView>(panel::ShellServices{
        m->panelState, *m->window, *m->update, m->insightsFeed, m->dictation, &m->onboardingStatus});
    // Must come before connectContent, which lays the tour over the frame.
    m->frame = new panel::PanelFrame(*m->view, *m->factory, parent);
    connectContent(desktop);
    return m->frame;
}

// Meant to run once for each desktop: the connections are not checked for duplicates, so a second
// run would double those between parts that live on, such as the coordinator and the content
// wrapper.
void DesktopProgram::connectContent(DesktopApplication &desktop)
{
    panel::ContentView &view = *m->view;
    DesktopEntry &entry = desktop.entry();
    // A plain callback, not a signal: shellState holds one handler, and setting another here would
    // replace this one.
    m->shellState.onAuthenticationChange = [&entry](bool before, bool now) {
        entry.handleAuthenticationChange(before, now);
    };

    // The wiring goes both ways. The monitor reports swipes to the view, and the view tells the
    // monitor when to start, when to stop and whether to consume gestures.
    SwipeMonitor &swipes = desktop.swipes();
    connect(&swipes, &SwipeMonitor::rightSwipe, &view, &panel::ContentView::handleRightSwipe);
    connect(&swipes, &SwipeMonitor::leftSwipe, &view, &panel::ContentView::handleLeftSwipe);
    connect(&view, &panel::ContentView::shouldConsumeGesturesChanged, &swipes, &SwipeMonitor::setShouldConsumeGestures);
    connect(&view, &panel::ContentView::swipeMonitorStartRequested, &swipes, &SwipeMonitor::start);
    connect(&view, &panel::ContentView::swipeMonitorStopRequested, &swipes, &SwipeMonitor::stop);
    // Only coming to the front counts; other states are ignored. The view is the context object,
    // so the connection ends with it and the captured reference is not used afterwards.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, &view, [this, &view](Qt::ApplicationState appState) {
        if (appState != Qt::ApplicationActive)
            return;
        view.handleSceneActivated();
        m->signIn.programActivated(m->state.accountState().isAuthenticated());
    });
    connect(
        &entry.router(), &DeepLinkRouter::authCallbackFailed, this,
        [this](const QString &description, bool linkSpent) { m->signIn.authCallbackFailed(description, linkSpent); });
    // The sign-in screens are not connected to the backend directly; this and the failed callback
    // above reach them through the program.
    connect(&m->supabase, &SupabaseService::waitingForKeyringChanged, this,
            [this](bool waiting) { m->signIn.keyringPromptChanged(waiting); });

    connect(&m->notifications, &RealtimeNotifications::insightsChanged, &entry,
            [&entry] { entry.handleRealtimeInsightsUpdate(); });
    // A click on one of our notifications brings the panel forward on what it announced.
    OverlayWindowController &overlay = desktop.overlay();
    // Every kind other than newInsights opens the onboarding, so a new notification kind lands
    // there too unless it gets a branch of its own.
    connect(&desktop.notifications(), &NotificationService::opened, &view, [&view, &overlay](NotificationKind kind) {
        if (kind == NotificationKind::newInsights)
            view.openInsightsFromNotification();
        else
            view.openOnboardingFromNotification();
        overlay.makeKey();
        overlay.orderFront();
    });

    OverlayContentWrapper &wrapper = desktop.contentWrapper();
    // Both the loading state and the progress go to one slot, which makes the wrapper look at the
    // onboarding again.
    connect(&m->coordinator, &DesktopOnboardingCoordinator::isLoadingChanged, &wrapper,
            &OverlayContentWrapper::onboardingChanged);
    connect(&m->coordinator, &DesktopOnboardingCoordinator::progressChanged, &wrapper,
            &OverlayContentWrapper::onboardingChanged);
    // The tour's card lies over the whole window; the window takes the mouse
    // everywhere only while the card is really on screen.
    TourOverlayView *tour = buildTourOverlay(
        m->coordinator, [&wrapper] { wrapper.setShowTooltipOverlay(false); }, m->frame);
    // A loop through the wrapper: closing the tour clears the wrapper's flag, the wrapper says
    // whether the card is wanted, showTour shows or hides it, and the card reports back whether it
    // is on screen.
    connect(tour, &TourOverlayView::onScreenChanged, &wrapper, &OverlayContentWrapper::setTooltipCardOnScreen);
    auto showTour = [tour, &wrapper] { tour->setVisible(wrapper.wantsTooltipCard()); };
    connect(&wrapper, &OverlayContentWrapper::tooltipCardWantedChanged, tour, showTour);
    // The signal tells only of changes, so the present wish is applied once by hand.
    showTour();

    WorkSessionState &sessions = m->state.workSessionState();
    // The handlers read the state when they run, so the overlay gets the value current at that
    // moment.
    connect(&sessions, &WorkSessionState::isWorkSessionActiveChanged, &overlay,
            [&overlay, &sessions] { overlay.setWorkSessionActive(sessions.isWorkSessionActive()); });
    connect(&sessions, &WorkSessionState::isWorkSessionCompletionVisibleChanged, &overlay, [&overlay, &sessions] {
        overlay.setWorkSessionCompletionVisible(sessions.isWorkSessionCompletionVisible());
    });
    // The middle of a longer path: the state's sessions are copied into the list, and the list's
    // own signal then refreshes the mini and full panels.
    connect(&sessions, &WorkSessionState::workSessionsChanged, &m->sessions,
            [this, &sessions] { m->sessions.setSessions(sessions.workSessions()); });

    // Task changes, the end of a dictation and the closing of the chat all ask the same
    // freedMemory object to give memory back.
    connect(&m->state.taskState(), &TaskState::tasksChanged, &m->freedMemory, &FreedMemoryReturn::schedule);
    freeMemoryAfterDictation(m->dictation);
    // A closed chat lets go of its conversation; a long reply's decoding used megabytes.
    connect(&view, &panel::ContentView::showingChatChanged, &m->freedMemory, [this, &view] {
        if (!view.showingChat())
            m->freedMemory.schedule();
    });
}

// A dictation that ended let go of its recognizer's model, most of a hundred
// megabytes of the heap.
void DesktopProgram::freeMemoryAfterDictation(panel::DictationSource &dictation)
{
    // The start of listening is skipped. The dictation is captured by reference, which holds
    // because it is also the sender: its connections end when it is destroyed.
    connect(&dictation, &panel::DictationSource::isListeningChanged, &m->freedMemory, [this, &dictation] {
        if (!dictation.isListening())
            m->freedMemory.schedule();
    });
}

} // namespace wenu
