// Shows the panel shell with placeholder screens, for development and the
// screenshot script. Not part of the program.

#include "base/SystemClock.h"
#include "panel/fake/FakeDictation.h"
#include "panel/fake/FakeInsightsFeed.h"
#include "panel/fake/LocalPanelState.h"
#include "panel/fake/StandInDesktop.h"
#include "panel/frame/PanelFrame.h"
#include "panel/placeholders/PlaceholderScreenFactory.h"
#include "panel/ports/InsightsFeed.h"
#include "panel/ports/OnboardingStatus.h"
#include "panel/ports/UpdateStatus.h"
#include "panel/ports/WindowSync.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"

#include "panel/theme/Theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

using namespace wenu;
using namespace wenu::panel;

namespace {

// A stand-in desktop behind the transparent panel, feeding the pointer's edge
// contact and the arrow keys as swipes.
class Desktop : public QWidget
{
public:
    Desktop(ContentView &view, WindowSync &window)
        : m_view(view)
        , m_window(window)
    {
        // Without tracking, Qt delivers move events only while a button is held, and the edge
        // contact would go unnoticed.
        setMouseTracking(true);
        // Lets the widget take keyboard focus, which the arrow keys need to reach keyPressEvent().
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintStandInDesktop(painter, rect());
    }
    // Called on each move, but the setter signals only on a change: x = 3 counts as touching the
    // edge, x = 4 does not.
    void mouseMoveEvent(QMouseEvent *event) override { m_window.setIsCursorAtLeftEdge(event->position().x() <= 3); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Right)
            m_view.handleRightSwipe();
        else if (event->key() == Qt::Key_Left)
            m_view.handleLeftSwipe();
        else
            QWidget::keyPressEvent(event);
    }

private:
    ContentView &m_view;
    WindowSync &m_window;
};

// Matching is case-sensitive; an unknown name gives no value, which main() answers with the help
// text.
std::optional<PanelMode> modeNamed(const QString &name)
{
    if (name == QLatin1String("closed"))
        return PanelMode::closed;
    if (name == QLatin1String("mini"))
        return PanelMode::mini;
    if (name == QLatin1String("full"))
        return PanelMode::full;
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before the font is installed and before any widget is created.
    QApplication app(argc, argv);
    theme::installApplicationFont();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the panel shell with placeholder screens."));
    parser.addHelpOption();
    const QCommandLineOption mode(QStringLiteral("mode"), QStringLiteral("closed, mini or full."),
                                  QStringLiteral("mode"), QStringLiteral("full"));
    const QCommandLineOption drawer(QStringLiteral("drawer"), QStringLiteral("Open the task editor drawer."));
    const QCommandLineOption alert(QStringLiteral("alert"), QStringLiteral("Show the error alert with this text."),
                                   QStringLiteral("text"));
    const QCommandLineOption signedOut(QStringLiteral("signed-out"), QStringLiteral("Show the sign-in panel."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a PNG after the animations settle, then quit."),
                                        QStringLiteral("file"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size, WxH."), QStringLiteral("size"),
                                  QStringLiteral("760x720"));
    parser.addOptions({mode, drawer, alert, signedOut, screenshot, size});
    parser.process(app);

    const std::optional<PanelMode> startMode = modeNamed(parser.value(mode));
    const QStringList wh = parser.value(size).split(QLatin1Char('x'));
    // showHelp() ends the process with code 1 and does not return, so the code below can rely on a
    // valid mode and on two size parts. "760x720" splits into "760" and "720"; "760" alone gives
    // one part and ends here.
    if (!startMode || wh.size() != 2) {
        parser.showHelp(1);
    }

    // The view is handed these objects and the factory serves the frame, so they are declared
    // first and, as locals, destroyed last.
    SystemClock clock;
    LocalPanelState state(clock);
    // 5400 seconds are 90 minutes of work for the header to show.
    state.setProfile(Profile{QStringLiteral("Ada"), 5400});
    Item task{};
    task.id = QStringLiteral("t1");
    task.name = QStringLiteral("Write the weekly review");
    state.setTasks({task});
    WindowSync window;
    window.setVisibleScreenHeight(wh[1].toInt());
    window.setMenuBarHeight(0);
    UpdateStatus update;
    FakeInsightsFeed insights;
    insights.setCachedInsightsCount(3);
    // Hears one sentence a second after it starts.
    FakeDictation dictation;
    // Fires on both start and stop, hence the check. Having dictation as the timer's context
    // cancels a pending sentence if the object is destroyed.
    QObject::connect(&dictation, &DictationSource::isListeningChanged, &dictation, [&dictation] {
        if (dictation.isListening())
            QTimer::singleShot(1000, &dictation, [&dictation] { dictation.hear(QStringLiteral("Plan my afternoon")); });
    });
    ContentView view(ShellServices{state, window, update, insights, dictation, nullptr, clock});
    PlaceholderScreenFactory factory;

    Desktop desktop(view, window);
    desktop.resize(wh[0].toInt(), wh[1].toInt());
    // Declared after the desktop so that it is destroyed first; a Qt parent deletes the children
    // it still has, which must not happen to an object on the stack.
    PanelFrame frame(view, factory, &desktop);
    frame.setGeometry(desktop.rect());

    // The session state is settled before handleAppear(), so the view appears either signed in or
    // signed out and not in the middle of a check.
    state.setIsCheckingSession(false);
    state.setIsAuthenticated(!parser.isSet(signedOut));
    view.handleAppear();
    desktop.show();

    // Runs once the event loop has started and the window has been shown, so the mode, drawer and
    // alert arrive as changes to a running shell. Capturing locals by reference works because
    // main() stays in exec() meanwhile.
    QTimer::singleShot(50, &view, [&] {
        state.setPanelMode(*startMode);
        if (parser.isSet(drawer))
            view.drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::taskAdd));
        if (parser.isSet(alert))
            state.setErrorMessage(parser.value(alert));
    });
    if (parser.isSet(screenshot)) {
        // Both timers start before the event loop, which leaves about 1450 ms between the changes
        // above and the picture. grab() renders the desktop with its child widgets, and the exit
        // code tells a script whether the file was written: 0 for saved, 1 for not.
        QTimer::singleShot(1500, &desktop, [&] {
            const bool saved = desktop.grab().save(parser.value(screenshot));
            app.exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
