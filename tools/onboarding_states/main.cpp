/*
 * Renders onboarding pages and the tour card off screen into PNG files, with fakes for the
 * permissions, the assistant and the profile store and a clock moved by hand, so nothing waits for
 * a person or a server. One store, one coordinator and one set of permissions are shared by the
 * scenes in main, which run from top to bottom: some load a progress with loadAt, others go on
 * from what the scene before them left. A page scene builds its model, puts the page on a
 * GlassBackdrop and passes it to save; the tour scenes use a plain window instead. A picture that
 * fails does not stop the later ones but turns the exit code into 1.
 */
#include "base/ManualClock.h"
#include "panel/fake/FakeDictation.h"
#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "screens/onboarding/AccessibilityStep.h"
#include "screens/onboarding/FirstTaskChat.h"
#include "screens/onboarding/FirstTaskPageView.h"
#include "screens/onboarding/NotificationsStep.h"
#include "screens/onboarding/PermissionPageViews.h"
#include "screens/onboarding/TourCard.h"
#include "screens/onboarding/TourOverlayView.h"
#include "screens/onboarding/VoiceInputStep.h"
#include "screens/onboarding/WelcomeForm.h"
#include "screens/onboarding/WelcomePageView.h"
#include "screens/onboarding/fake/FakeOnboardingAssistant.h"
#include "screens/onboarding/fake/FakeOnboardingPermissions.h"
#include "screens/onboarding/fake/MemoryOnboardingProfileStore.h"
#include "state/DesktopOnboardingCoordinator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <functional>

// Saves the onboarding pages and the tour's card in their states as
// DIR/onboarding-<state>-<suffix>.png (run it once at 100 % and once under
// QT_SCALE_FACTOR=2).
using namespace wenu;

namespace {

// One round is not enough, because handling an event can post others: showing a widget leads to a
// layout, and the layout to a repaint. This does not wait for timers or other threads;
// settleUntilReady is there for that.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A reply is parsed on a thread of its own: a few rounds of events may end
// before it is back, and the page would show the chat still waiting.
void settleUntilReady(const FirstTaskChat &chat)
{
    // After ten seconds the wait gives up, so a reply that never comes ends in a picture of the
    // waiting chat and not in a hanging run.
    QDeadlineTimer limit(10000);
    // The call with a time limit hands control back after about 50 ms at the latest, so that the
    // phase and the deadline are looked at again even while events keep coming.
    while (chat.phase() != ChatPhase::ready && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// A page on the panel's glass, as the container shows it.
class GlassBackdrop : public QWidget
{
public:
    // Takes ownership of the page through Qt's parent link, so callers pass a page made with new
    // and do not delete it.
    explicit GlassBackdrop(QWidget *content)
    {
        content->setParent(this);
        m_content = content;
    }

protected:
    // The page fills the backdrop at any size, which is why save needs to resize just the outer
    // widget.
    void resizeEvent(QResizeEvent *) override { m_content->setGeometry(rect()); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintGlassCard(painter, rect(), 22);
    }

private:
    QWidget *m_content;
};

// Shows the widget without a window, draws it into a pixmap with a margin and returns whether the
// file could be written. For 320 x 860 at scale 2 the pixmap is (336 x 876) * 2 = 672 x 1752
// pixels.
bool save(QWidget &screen, const QSize &size, const QString &path)
{
    // Has to come before show(): the widget then gets its layout as if visible, but no window
    // appears on the desktop.
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(size);
    screen.show();
    settle();
    const qreal scale = screen.devicePixelRatioF();
    QPixmap picture((size + QSize(16, 16)) * scale);
    // From here on painting uses logical units, so the offset of 8 below leaves the same margin at
    // 100 % and at 200 %.
    picture.setDevicePixelRatio(scale);
    picture.fill(QColor(11, 12, 16));
    screen.render(&picture, QPoint(8, 8));
    const bool saved = picture.save(path);
    if (!saved)
        std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
    return saved;
}

// Builds the progress of a user who has just reached the given step, with the steps before it
// done. A step with the raw value 3 gives welcome, notifications and voice input as done, while
// accessibility and the first task stay open.
DesktopOnboardingProgress upTo(DesktopOnboardingStep step, bool voiceSkipped = true)
{
    DesktopOnboardingProgress progress;
    const int raw = rawValue(step);
    progress.welcomeCompleted = raw > 0;
    progress.notificationsGranted = raw > 1;
    progress.voiceInputGranted = raw > 2;
    // By default voice input counts as skipped as well as granted; the flag matters once that step
    // lies behind.
    progress.voiceInputSkipped = raw > 2 && voiceSkipped;
    progress.accessibilityGranted = raw > 3;
    progress.firstTaskCreated = raw > 4;
    return progress;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption out("out", "Folder of the pictures.", "DIR");
    QCommandLineOption suffix("suffix", "Ends every file name, e.g. 100 or 200.", "TEXT", "100");
    parser.addOption(out);
    parser.addOption(suffix);
    parser.process(app);
    AnimatedValue::setAnimationsEnabled(false);
    ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC));

    // Without --out the pictures go to the current folder. The folder has to exist, since nothing
    // here creates it and saving would fail.
    const QDir folder(parser.value(out).isEmpty() ? QStringLiteral(".") : parser.value(out));
    const auto path = [&](const char *state) {
        return folder.filePath(QStringLiteral("onboarding-%1-%2.png").arg(state, parser.value(suffix)));
    };
    const QSize pageSize(320, 860);
    bool ok = true;

    MemoryOnboardingProfileStore store;
    DesktopOnboardingCoordinator coordinator(store);
    FakeOnboardingPermissions permissions;
    // The progress is put into the store first and then read back through the coordinator. waitFor
    // runs events until the load is done, so the scene can build its model right after this call.
    const auto loadAt = [&](const DesktopOnboardingProgress &progress) {
        store.profile.desktopOnboardingProgress = progress;
        QCoro::waitFor(coordinator.loadProgress());
    };
    // The backdrop deletes the page when this call returns, which is before the caller's form,
    // step or chat goes out of scope, so the page does not outlive the model it refers to.
    const auto page = [&](const char *state, QWidget *content) {
        GlassBackdrop backdrop(content);
        // save stands to the left of &&, so the picture is taken even if an earlier one failed.
        ok = save(backdrop, pageSize, path(state)) && ok;
    };

    {
        loadAt({});
        store.profile.displayName = QStringLiteral("Ada Lovelace");
        WelcomeForm form(coordinator);
        form.setNameInput(QStringLiteral("Ada Lovelace"));
        page("welcome", new WelcomePageView(form));
    }
    // The answer of the fake is set before the step is built, so the step finds it from the start.
    // The progress is still the one loaded for the welcome page.
    for (const bool allowed : {false, true}) {
        permissions.notifications = allowed ? OnboardingPermissions::NotificationAccess::authorized
                                            : OnboardingPermissions::NotificationAccess::notDetermined;
        NotificationsStep step(coordinator, permissions, clock);
        page(allowed ? "notifications-allowed" : "notifications", new NotificationsPageView(step));
    }
    for (const bool granted : {false, true}) {
        permissions.microphone = granted ? MicrophoneAuthorization::authorized : MicrophoneAuthorization::restricted;
        permissions.speech = granted ? SpeechAuthorization::authorized : SpeechAuthorization::denied;
        VoiceInputStep step(coordinator, permissions, clock);
        page(granted ? "voice-granted" : "voice", new VoiceInputPageView(step));
    }
    for (const bool granted : {false, true}) {
        permissions.accessibility = granted;
        AccessibilityStep step(coordinator, permissions, clock);
        page(granted ? "accessibility-granted" : "accessibility", new AccessibilityPageView(step));
    }
    for (const bool confirmed : {false, true}) {
        loadAt(upTo(DesktopOnboardingStep::firstTask));
        auto assistant = std::make_unique<FakeOnboardingAssistant>();
        // The reference is taken before the pointer is moved into the chat. Moving a unique_ptr
        // leaves the object where it is, so the scene can go on giving answers through it.
        FakeOnboardingAssistant &reply = *assistant;
        FirstTaskChat chat(coordinator, std::move(assistant), std::make_unique<panel::FakeDictation>(), clock);
        chat.appear();
        // The clock jumps over the greeting's delay without real waiting, and before the user's
        // message is sent.
        clock.advance(FirstTaskChat::greetingDelay);
        chat.setTextInput(QStringLiteral("Buy milk and call the dentist tomorrow"));
        chat.sendTextMessage();
        // The first task has all its fields, the second leaves out description and project and
        // writes its priority in capitals, so the preview shows a full and a sparse entry
        // together.
        reply.answer(QStringLiteral(
            "Here are your tasks.\n[PREVIEW]{\"type\":\"items\",\"items\":[{\"name\":\"Buy milk\",\"date\":"
            "\"2026-12-17\",\"description\":\"Semi-skimmed, two litres\",\"priority\":\"medium\","
            "\"expected_minutes\":20,\"project_name\":\"No Project\"},{\"name\":\"Call the dentist\",\"date\":"
            "\"2026-12-18\",\"priority\":\"HIGH\",\"expected_minutes\":90}]}[/PREVIEW]"));
        settleUntilReady(chat);
        if (confirmed) {
            // The last message is the one with the preview, provided that the reply has been
            // parsed; hence the wait above.
            chat.confirmPreview(chat.messages().last().id);
            reply.answer(QStringLiteral("✓ Created 2 task(s)."));
            settleUntilReady(chat);
        }
        clock.advance(std::chrono::seconds(30)); // the replies typed out
        page(confirmed ? "firsttask-created" : "firsttask-preview", new FirstTaskPageView(chat));
    }
    // 0 leaves all four tooltip flags unset and 4 sets them all, which gives the first and the
    // last card of the tour.
    for (const int shown : {0, 4}) {
        DesktopOnboardingProgress progress = upTo(DesktopOnboardingStep::tooltips);
        progress.tooltipSwipeShown = progress.tooltipTasksShown = progress.tooltipSessionsShown =
            progress.tooltipProjectsShown = shown > 0;
        loadAt(progress);
        QWidget window;
        window.setAttribute(Qt::WA_StyledBackground);
        window.setStyleSheet(QStringLiteral("background: #2a2f3a"));
        // The window is the overlay's parent and deletes it at the end of the round.
        auto *tour = new TourOverlayView(new TourCard(coordinator, {}, clock), &window);
        tour->show();
        ok = save(window, QSize(520, 520), path(shown ? "tour-last" : "tour-first")) && ok;
    }
    return ok ? 0 : 1;
}
