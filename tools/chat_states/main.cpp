/*
 * Builds the chat and the insights drawer off screen, puts them into one state after another and
 * renders every state to a PNG. One local helper in main makes the chat pictures and another the
 * drawer pictures. Both build fresh objects on each call, let the caller arrange the state and
 * pass the widget to save, which settles the event loop before it renders. The calls share the
 * manual clock, the server's address and the ok flag that becomes the exit code, so these have to
 * be set up before the first picture.
 */
#include "assistant/AccessTokenSource.h"
#include "assistant/ChatService.h"
#include "assistant/InsightsService.h"
#include "base/ManualClock.h"
#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "screens/chat/ChatScreen.h"
#include "screens/chat/ChatView.h"
#include "screens/chat/InsightsDrawer.h"
#include "screens/chat/InsightsDrawerWidget.h"
#include "screens/chatrender/ChatListView.h"
#include "screens/chatrender/ReplyBlocks.h"
#include "screens/chatrender/Typewriter.h"
#include "state/insights/InsightState.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

// Saves the chat and the insights drawer in each state as
// DIR/chat-<state>-<suffix>.png (run it once at 100 % and once under
// QT_SCALE_FACTOR=2). Requests go to a local server that never answers, so a
// reply stays awaited and a load stays running.
using namespace wenu;

namespace {

// A token source with a fixed answer: a string where a request should go out, nullopt for the two
// error pictures.
class Token : public AccessTokenSource
{
public:
    explicit Token(std::optional<QString> token)
        : m_token(std::move(token))
    { }
    QCoro::Task<std::optional<QString>> accessToken() override
    {
        // Nothing is awaited here. The co_return alone makes this a coroutine, and the answer is
        // ready without a trip through the event loop.
        const std::optional<QString> token = m_token;
        co_return token;
    }

private:
    std::optional<QString> m_token;
};

// Handling one event can post another, such as a new layout request, so one pass may leave work
// behind. The passes do not wait for timers or the network; they handle what is pending and
// return.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The panel's glass behind the chat, as the panel shows it.
class PanelBacking : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The inset puts the card's edge on pixel centres: at 320 by 620 it runs from 0.5 to 319.5
        // across and from 0.5 to 619.5 down.
        paintGlassCard(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22);
    }
};

bool save(QWidget &screen, const QString &path)
{
    settle();
    const qreal scale = screen.devicePixelRatioF();
    // Sized in device pixels, with a margin of 8 logical pixels on each side: a 320 by 620 widget
    // at scale 2 gives 336 by 636, doubled to 672 by 1272.
    QPixmap picture((screen.size() + QSize(16, 16)) * scale);
    // With the ratio set, painting goes on in logical coordinates, so the offset of 8 below holds
    // at any scale.
    picture.setDevicePixelRatio(scale);
    picture.fill(QColor(11, 12, 16));
    // DrawChildren without DrawWindowBackground keeps the dark fill visible wherever the widgets
    // paint nothing, such as outside the card's round corners.
    screen.render(&picture, QPoint(8, 8), QRegion(), QWidget::DrawChildren);
    const bool saved = picture.save(path);
    if (!saved)
        std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
    return saved;
}

DynamicInsight insight(const QString &id, const QString &title, const QString &observation, const QString &question)
{
    DynamicInsight made;
    made.id = id;
    made.title = title;
    made.systemPrompt = QStringLiteral("Help me with it");
    made.observation = observation;
    made.actionQuestion = question;
    return made;
}

// An insight that also carries its tasks: the action's context is an object whose "tasks" entry is
// an array of id, name and scheduled_date. The dates lie before the clock's 5 March 2026.
DynamicInsight overdueInsight()
{
    DynamicInsight made = insight(QStringLiteral("overdue_tasks_warning"), QStringLiteral("3 overdue tasks"),
                                  QStringLiteral("File taxes, Call the bank and Renew the passport slipped."),
                                  QStringLiteral("Reschedule or delete them?"));
    AnyCodable::Array tasks;
    const std::pair<const char *, const char *> rows[] = {
        {"File taxes", "2026-03-01"}, {"Call the bank", "2026-03-02"}, {"Renew the passport", "2026-03-03"}};
    for (const auto &[name, day] : rows) {
        // The name doubles as the id, so the names must differ. The first row becomes id "File
        // taxes", name "File taxes", scheduled_date "2026-03-01".
        tasks.push_back(
            AnyCodable{AnyCodable::Object{{QStringLiteral("id"), AnyCodable{QString::fromUtf8(name)}},
                                          {QStringLiteral("name"), AnyCodable{QString::fromUtf8(name)}},
                                          {QStringLiteral("scheduled_date"), AnyCodable{QString::fromUtf8(day)}}}});
    }
    made.action.context = AnyCodable::Object{{QStringLiteral("tasks"), AnyCodable{tasks}}};
    return made;
}

// Plain text followed by a JSON block between markers, as parseReplyBlocks receives it. The task's
// date is the day the clock stands on.
const QString previewReply =
    QStringLiteral("Here's what I came up with:\n[PREVIEW]\n{\"type\":\"items\",\"items\":[{\"name\":\"Buy groceries\","
                   "\"date\":\"2026-03-05\",\"description\":\"Pick up food for the week\",\"priority\":\"medium\","
                   "\"expected_minutes\":30,\"project_name\":\"No Project\"}]}\n[/PREVIEW]");

// A reply of far more than a card holds: count tasks in a preview, or a day
// review with count tasks done and half as many projects.
QString hugePreviewReply(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("{\"name\":\"Task %1\",\"priority\":\"high\"}").arg(i + 1);
    return QStringLiteral("Here is the whole plan:\n[PREVIEW]{\"type\":\"items\",\"items\":[%1]}[/PREVIEW]")
        .arg(items.join(QLatin1Char(',')));
}

QString hugeReviewReply(int count)
{
    QStringList tasks;
    for (int i = 0; i < count; ++i)
        tasks << QStringLiteral("{\"name\":\"Task %1\"}").arg(i + 1);
    QStringList projects;
    // Integer division: a count of 1000 gives 500 projects, and a count of 1 gives none.
    for (int i = 0; i < count / 2; ++i)
        projects << QStringLiteral("\"Project %1\"").arg(i + 1);
    // Both lists go in through one arg call, which fills the two places in a single pass, so text
    // of the first list cannot be taken for a place marker.
    return QStringLiteral("[REVIEW]{\"encouragement\":\"What a day.\",\"completed_tasks\":[%1],"
                          "\"remaining_tasks\":[],\"focus_hours\":6.5,\"session_count\":4,"
                          "\"distraction_count\":2,\"projects\":[%2]}[/REVIEW]")
        .arg(tasks.join(QLatin1Char(',')), projects.join(QLatin1Char(',')));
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
    // Fixes the day, so the pictures do not depend on when the tool runs. The chats share this
    // clock and each moves it on, so a later chat starts at a later time than the one before.
    ManualClock clock{QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::UTC)};
    Clock::setCurrent(&clock);
    QTcpServer silent;
    // No port is given, so the system picks a free one. The port is known once the server listens,
    // hence the order of these lines.
    silent.listen(QHostAddress::LocalHost);
    const QString silentUrl = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    Token token(QStringLiteral("token"));
    Token noToken(std::nullopt);

    // Without --out the pictures go to the current folder. QDir does not create a folder, so a
    // missing one makes the saves fail and the exit code 1.
    const QDir folder(parser.value(out).isEmpty() ? QStringLiteral(".") : parser.value(out));
    const auto path = [&](const char *state) {
        return folder.filePath(QStringLiteral("chat-%1-%2.png").arg(state, parser.value(suffix)));
    };
    bool ok = true;

    const auto chat = [&](const char *state, AccessTokenSource &tokens,
                          const std::function<void(ChatView &)> &arrange) {
        // The order of these locals matters: they are destroyed in reverse, so the backing and the
        // screen inside it go first, then the view, then the service the view was given.
        ChatService service(silentUrl, tokens);
        ChatView view(service, {}, clock);
        PanelBacking backing;
        auto *screen = new ChatScreen(view);
        auto *layout = new QVBoxLayout(&backing);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        // The widget counts as shown and gets its layout, yet no window appears on the desktop.
        backing.setAttribute(Qt::WA_DontShowOnScreen);
        backing.resize(320, 620);
        backing.show();
        view.setVisible(true);
        settle();
        arrange(view);
        // Typing follows the manual clock, so thousands of ticks pass here without real waiting. A
        // reply that needed more ticks would be pictured half typed.
        for (int i = 0; i < 3000; ++i)
            clock.advance(Typewriter::tickInterval);
        settle();
        screen->conversation()->scrollToEnd(false);
        // save stands left of the &&, so it runs even after an earlier picture has failed.
        ok = save(backing, path(state)) && ok;
    };

    chat("welcome", token, [](ChatView &) {});
    chat("behavior", token, [](ChatView &view) { view.handleBehaviorTap(defaultBehaviors()[0]); });
    chat("waiting", token, [](ChatView &view) { view.textInputChanged(QStringLiteral("Plan my afternoon\n")); });
    // The same text as for "waiting"; the missing token is the one difference and leads to the
    // error instead of an awaited reply.
    chat("error", noToken, [](ChatView &view) { view.textInputChanged(QStringLiteral("Plan my afternoon\n")); });
    // The user's message and the assistant's reply to it, shown whole.
    const auto exchange = [](const QString &message, const QString &answer) {
        // Captures copies of both texts, so the returned function does not depend on how long the
        // arguments of exchange live.
        return [message, answer](ChatView &view) {
            ChatMessage user;
            user.text = message;
            ChatMessage reply;
            reply.role = ChatMessage::Role::assistant;
            applyReply(reply, parseReplyBlocks(answer));
            // The messages go straight into the model, so these states need no request.
            view.model().setMessages({user, reply});
        };
    };
    chat("preview", token, exchange(QStringLiteral("Add a task to buy groceries"), previewReply));
    chat("preview-left-out", token, exchange(QStringLiteral("Plan everything"), hugePreviewReply(100000)));
    chat("review-left-out", token, exchange(QStringLiteral("Review my day"), hugeReviewReply(1000)));
    chat("insight", token, [](ChatView &view) {
        view.setActiveInsight(insight(QStringLiteral("water"), QStringLiteral("Plants need water"),
                                      QStringLiteral("The fern has not been watered for a week."),
                                      QStringLiteral("Shall we plan a watering round?")));
    });
    chat("overdue", token, [](ChatView &view) { view.setActiveInsight(overdueInsight()); });

    QTemporaryDir settingsDir;
    // Keeps the run away from the user's own settings. The folder is declared first because
    // QSettings writes pending changes when destroyed, which must happen before the folder is
    // removed.
    QSettings defaults(settingsDir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    const auto drawer = [&](const char *state, AccessTokenSource &tokens,
                            const std::function<void(InsightsDrawer &)> &arrange) {
        InsightsService service(silentUrl, tokens, defaults);
        InsightState insights;
        InsightsDrawer logic(service, insights, clock);
        InsightsDrawerWidget widget(logic, {});
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        widget.show();
        arrange(logic);
        settle();
        // The size hint depends on the content, so it is read after the state is arranged and
        // settled. save then settles once more and takes in the new size.
        widget.resize(widget.sizeHint());
        ok = save(widget, folder.filePath(QStringLiteral("insights-%1-%2.png").arg(state, parser.value(suffix)))) && ok;
    };
    drawer("cards", token, [](InsightsDrawer &logic) {
        // Three cards: one with tasks, a plain one, and one with a title of 120 and an observation
        // of 400 letters without a space to break at, and no question.
        logic.showLoaded(
            {overdueInsight(),
             insight(QStringLiteral("water"), QStringLiteral("Plants need water"),
                     QStringLiteral("The fern has not been watered for a week."),
                     QStringLiteral("Shall we plan a watering round?")),
             insight(QStringLiteral("long"), QString(120, QChar(u'L')), QString(400, QChar(u'w')), QString())});
    });
    // With a token the load waits on the silent server and the drawer stays loading; the next call
    // has no token and ends in the error.
    drawer("loading", token, [](InsightsDrawer &logic) { logic.setPresented(true); });
    drawer("error", noToken, [](InsightsDrawer &logic) { logic.setPresented(true); });
    drawer("empty", token, [](InsightsDrawer &logic) { logic.showLoaded({}); });

    // The clock is a local of main and goes before the application does, so the global pointer to
    // it is cleared first.
    Clock::setCurrent(nullptr);
    return ok ? 0 : 1;
}
