/*
 * Renders two kinds of screen, the sessions section and the session drawer, without putting a
 * window on the display. For each picture, main builds a new fake source, the logic on top of it
 * and the widget on top of that, drives the logic into the wanted state, lets Qt catch up, fits
 * the height and saves. All pictures share one manual clock and one success flag, which becomes
 * the exit code.
 */
#include "base/ManualClock.h"
#include "panel/controls/GlassTextField.h"
#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "screens/history/SessionDetail.h"
#include "screens/history/WorkSessionDrawer.h"
#include "screens/history/WorkSessionsSection.h"
#include "screens/history/WorkSessionsSectionWidget.h"
#include "screens/history/fake/FakeSessionHistory.h"
#include "screens/sessiontimeline/SessionTimelineView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

// Saves the history's screens in each state as DIR/history-<state>-<suffix>.png
// (run it once at 100 % and once under QT_SCALE_FACTOR=2). The clock stands on
// a Friday evening, so the pictures do not change from day to day.
using namespace wenu;

namespace {

const QDateTime evening(QDate(2026, 3, 20), QTime(18, 30));

// A moment in the same month as the evening above, so at(12, 9, 5) is 12 March 2026, 09:05. Days
// after the 20th would lie in the clock's future.
QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// The end follows from the start and the length: 09:05 plus 5100 seconds, or 85 minutes, is 10:30.
// Each session gets the same tasks, distractions and notifications, tied to it by its id; one task
// has no title and one a long title.
WorkSessionWithDetails session(const QString &id, const QDateTime &start, qint64 seconds,
                               std::optional<QString> name = std::nullopt)
{
    WorkSession base;
    base.id = id;
    base.userId = QStringLiteral("ada");
    base.name = std::move(name);
    base.startTime = start;
    base.endTime = start.addSecs(seconds);
    base.durationSeconds = seconds;
    base.createdAt = start;
    QList<WorkSessionTask> tasks{
        {"t1", id, "i1", 1500, {}, {}, QStringLiteral("Write the weekly report")},
        {"t2", id, "i2", 900, {}, {}, std::nullopt},
        {"t3", id, "i3", 1200, {}, {}, QStringLiteral("Answer the design review comments from the whole team")},
    };
    QList<WorkSessionDistraction> distractions{{"d1", id, "YouTube", 700, 240, {}}, {"d2", id, "Idle", 2400, 180, {}}};
    QList<WorkSessionNotification> notifications{{"n1", id, "First minute done!", 60, {}},
                                                 {"n2", id, "1 hour of focus!", 3600, {}}};
    return makeWorkSessionWithDetails(base, tasks, distractions, notifications);
}

QList<WorkSessionWithDetails> fortnight()
{
    // The order matters, as the drawer pictures pick sessions by index. Three fall on the 12th,
    // one on the 13th and one on the 14th, with none on the 3rd or the 20th, which the empty
    // states rely on. The names cover a missing one, 300 letters without a break, joined emoji and
    // text that runs right to left.
    return {
        session("a", at(12, 9, 5), 5100, QStringLiteral("Quarterly planning")),
        session("b", at(12, 13, 30), 1500),
        session("c", at(12, 17, 45), 2700, QString(300, QChar(u'W'))),
        session("d", at(13, 10, 0), 3600, QStringLiteral("Plan the 🎉 party 🎂 with 👩‍👩‍👧‍👦")),
        session("e", at(14, 8, 0), 900, QStringLiteral("לקנות חלב ולחם לשבת")),
    };
}

void settle()
{
    // Handling one event can post others, such as a new layout after a text change, so a single
    // pass may not be enough.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The full panel's glass behind the section, as the panel shows it.
class PanelBacking : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintGlassCard(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22);
    }
};

bool save(QWidget &screen, const QString &path)
{
    const qreal scale = screen.devicePixelRatioF();
    // Adds a margin of 8 on each side, then scales to device pixels: a drawer 280 wide becomes
    // 296, or 592 pixels at a scale of 2. With the ratio set on the picture, the drawing below can
    // go on using unscaled positions.
    QPixmap picture((screen.size() + QSize(16, 16)) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(QColor(11, 12, 16));
    // Leaves out the window's own background, so the dark fill shows through wherever the screen
    // is transparent.
    screen.render(&picture, QPoint(8, 8), QRegion(), QWidget::DrawChildren);
    const bool saved = picture.save(path);
    if (!saved)
        std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
    return saved;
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

    // Without --out the pictures go to the current folder. The folder is not created here, so it
    // has to exist.
    const QDir folder(parser.value(out).isEmpty() ? QStringLiteral(".") : parser.value(out));
    const auto path = [&](const char *state) {
        return folder.filePath(QStringLiteral("history-%1-%2.png").arg(state, parser.value(suffix)));
    };
    bool ok = true;
    ManualClock clock{evening.toUTC()};
    // The clock is a local variable, so it is taken out again before main returns.
    Clock::setCurrent(&clock);

    // The section inside the panel's padding, as tall as it wants to be.
    const auto section = [&](const char *state, bool expanded,
                             const std::function<void(FakeSessionHistory &, WorkSessionsSection &)> &arrange) {
        // Declared in the order they depend on each other. They are destroyed in reverse, so the
        // widget goes before the logic it shows, and the logic before its source.
        FakeSessionHistory source;
        source.stored = fortnight();
        source.setCalendarDates({evening, std::nullopt, evening});
        source.setCalendarExpanded(expanded);
        WorkSessionsSection logic(source, {}, clock);
        PanelBacking backing;
        auto *layout = new QVBoxLayout(&backing);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(new WorkSessionsSectionWidget(logic));
        layout->addStretch();
        // Lets show() do its layout work without a window appearing.
        backing.setAttribute(Qt::WA_DontShowOnScreen);
        backing.resize(320, 200);
        backing.show();
        settle();
        // Runs on a section that has already settled, so the taps change a live view, as they
        // would in use.
        arrange(source, logic);
        settle();
        // The height is asked for only now, because the state just set decides how much there is
        // to show.
        backing.resize(320, layout->totalHeightForWidth(320));
        settle();
        // save() stands on the left so that it still runs after an earlier failure; the other way
        // round, one failed picture would skip the rest.
        ok = save(backing, path(state)) && ok;
    };
    section("today-empty", false, [](FakeSessionHistory &, WorkSessionsSection &) {});
    section("day", true, [](FakeSessionHistory &, WorkSessionsSection &logic) { logic.tapDay(12); });
    // Taps the later day first, so the range is picked backwards.
    section("range", true, [](FakeSessionHistory &, WorkSessionsSection &logic) {
        logic.tapDay(14);
        logic.tapDay(12);
    });
    // Stops after one tap with the pointer on another day, so the range stays half chosen.
    section("picking", true, [](FakeSessionHistory &, WorkSessionsSection &logic) {
        logic.tapDay(10);
        logic.hoverDay(14);
    });
    section("past-empty", true, [](FakeSessionHistory &, WorkSessionsSection &logic) { logic.tapDay(3); });
    section("loading", true, [](FakeSessionHistory &source, WorkSessionsSection &logic) {
        // Set before the tap, so it is in place when the tap asks the source for that day.
        source.hold = true;
        logic.tapDay(12);
    });
    section("failed", true, [](FakeSessionHistory &source, WorkSessionsSection &logic) {
        source.failure = QStringLiteral("Failed to load work sessions: The network connection was lost.");
        logic.tapDay(12);
    });

    // The drawer at its own size, as the drawer column shows it.
    const auto drawer = [&](const char *state, const WorkSessionWithDetails &shown,
                            const std::function<void(SessionDetail &, WorkSessionDrawer &)> &arrange) {
        FakeSessionHistory source;
        source.stored = fortnight();
        SessionDetail detail(
            source, [] {}, clock);
        WorkSessionDrawer view(detail);
        detail.show(shown);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(280, view.sizeHint().height());
        view.show();
        settle();
        view.playEntrance();
        arrange(detail, view);
        settle();
        // Sized a second time because editing or an error can change the height since the drawer
        // was first shown.
        view.resize(280, view.sizeHint().height());
        settle();
        ok = save(view, path(state)) && ok;
    };
    const QList<WorkSessionWithDetails> sessions = fortnight();
    drawer("detail", sessions[0], [](SessionDetail &, WorkSessionDrawer &) {});
    drawer("detail-unnamed", sessions[1], [](SessionDetail &, WorkSessionDrawer &) {});
    // Types a new name without saving it, so the picture shows the field in use.
    drawer("editing", sessions[0], [](SessionDetail &detail, WorkSessionDrawer &view) {
        detail.beginEditing();
        view.nameField()->setText(QStringLiteral("Quarterly planning, part two"));
    });
    drawer("empty-name", sessions[0], [](SessionDetail &detail, WorkSessionDrawer &view) {
        detail.beginEditing();
        view.nameField()->setText(QString());
        detail.saveName();
    });
    drawer("odd-name", sessions[2], [](SessionDetail &, WorkSessionDrawer &) {});
    Clock::setCurrent(nullptr);
    return ok ? 0 : 1;
}
