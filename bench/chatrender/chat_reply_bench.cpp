// What a hostile assistant reply costs the chat: the longest the main thread
// stays away from its event loop while the reply comes in, is decoded and
// shown, the memory at its peak and once settled, and what is left after the
// chat closes. Run offscreen:
//   build/bench/chatrender/chat_reply_bench [rounds]
//
// The reply: a 3 MB "[PREVIEW]" block of 100,000 tasks (under the 4 MB reply
// cap), the same with 10,000 tasks, and three of the large ones in one chat.
// Each goes through the real path: the chat client over HTTP from a local
// server, the chat's logic, its list painted in a panel-sized window. The
// stall is the longest gap between two turns of a 1 ms heartbeat timer.

#include "assistant/AccessTokenSource.h"
#include "assistant/ChatService.h"
#include "base/FreedMemoryReturn.h"
#include "panel/theme/Theme.h"
#include "screens/chat/ChatScreen.h"
#include "screens/chat/ChatView.h"

#include "support/PeakMemory.h"
#include "support/ScriptedHttpServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace wenu;

namespace {

class Token : public AccessTokenSource
{
public:
    QCoro::Task<std::optional<QString>> accessToken() override { co_return QStringLiteral("bench-token"); }
};

// The answer's body, as the server sends it: about 31 bytes a task.
QByteArray hostileAnswer(int tasks)
{
    QString reply = QStringLiteral("Here is the plan you asked for. [PREVIEW]{\"type\":\"items\",\"items\":[");
    reply.reserve(tasks * 30 + 200);
    for (int i = 0; i < tasks; ++i) {
        if (i > 0)
            reply += QLatin1Char(',');
        reply += QStringLiteral("{\"name\":\"Write page %1\"}").arg(i);
    }
    reply += QStringLiteral("]}[/PREVIEW]");
    return QJsonDocument(QJsonObject{{QStringLiteral("response"), reply},
                                     {QStringLiteral("conversationId"), QStringLiteral("bench")}})
        .toJson(QJsonDocument::Compact);
}

// The main thread's longest absence from its event loop.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceLast.nsecsElapsed());
            m_sinceLast.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_sinceLast.start();
        m_timer.start();
    }
    double longestMs()
    {
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
};

void runFor(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

bool waitForReplies(const ChatView &chat, int replies)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const auto answered = [&] {
        int count = 0;
        for (const ChatMessage &message : chat.messages())
            count += message.role == ChatMessage::Role::assistant && message.previewData ? 1 : 0;
        return count >= replies && chat.chatPhase() == ChatPhase::ready;
    };
    while (!answered()) {
        if (elapsed.elapsed() > 120'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

double megabytes(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0) : QByteArray("?");
}

struct Run
{
    double stallMs;
    double peakRiseMb;
    double settledRiseMb;
    double afterCloseRiseMb;
};

Run measure(ChatView &chat, ScriptedHttpServer &server, int tasks, int replies, FreedMemoryReturn &freed)
{
    server.answerPath(QStringLiteral("/api/chat"), 200, hostileAnswer(tasks));
    chat.setVisible(true);
    runFor(300);
    const qint64 before = PeakMemory::inUse();
    PeakMemory::reset();
    Heartbeat heartbeat;
    heartbeat.start();
    for (int i = 1; i <= replies; ++i) {
        chat.textInputChanged(QStringLiteral("plan my year\n"));
        if (!waitForReplies(chat, i))
            std::fprintf(stderr, "no preview came: %s\n", qPrintable(chat.messages().last().text.left(200)));
    }
    // The reply types out and its card is laid out and painted.
    runFor(2000);
    const double stall = heartbeat.longestMs();
    const qint64 peak = PeakMemory::peak();
    const qint64 settled = PeakMemory::inUse();
    chat.setVisible(false);
    freed.schedule();
    runFor(int(std::chrono::milliseconds(FreedMemoryReturn::settleTime).count()) + 1000);
    return {stall, megabytes(peak - before), megabytes(settled - before), megabytes(PeakMemory::inUse() - before)};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FreedMemoryReturn::returnLargeBlocksAtOnce();
    theme::installApplicationFont();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    ScriptedHttpServer server;
    Token token;
    ChatService service(server.url().toString(), token);
    ChatView chat(service, ChatView::Host{});
    ChatScreen screen(chat);
    screen.resize(320, 800);
    screen.show();
    FreedMemoryReturn freed;
    runFor(500);

    std::printf("load average %s, resident at the start %.1f MB\n", loadAverage().constData(),
                megabytes(PeakMemory::inUse()));
    struct Case
    {
        const char *name;
        int tasks;
        int replies;
    };
    const Case cases[] = {
        {"100,000 tasks (3 MB)", 100000, 1},
        {"10,000 tasks", 10000, 1},
        {"three of 100,000 in one chat", 100000, 3},
    };
    for (const Case &c : cases) {
        std::vector<double> stalls, peaks, settled, closed;
        for (int round = 0; round < rounds; ++round) {
            const Run run = measure(chat, server, c.tasks, c.replies, freed);
            stalls.push_back(run.stallMs);
            peaks.push_back(run.peakRiseMb);
            settled.push_back(run.settledRiseMb);
            closed.push_back(run.afterCloseRiseMb);
        }
        std::printf("%-30s answer %.2f MB: stall %7.1f ms  peak +%6.1f MB  settled +%6.1f MB  after closing "
                    "+%6.1f MB  (medians of %d)\n",
                    c.name, megabytes(hostileAnswer(c.tasks).size()), median(stalls), median(peaks), median(settled),
                    median(closed), rounds);
    }
    std::printf("load average %s at the end\n", loadAverage().constData());
    return 0;
}
