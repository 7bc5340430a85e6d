// Frame times of the chat's message list and the cost of a typewriter tick.
// Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/chatrender/chat_render_bench [rounds]
//
// Scrolling: a conversation of 1,000 messages (every card variant, replies of
// up to 1,500 characters with emphasis) in a panel-sized list, scrolled from
// top to bottom and back 40 points at a time. A frame is the handling of one
// update request of the window: layout, painting and the copy to the X server.
//
// Typing: one tick of the typewriter as the list sees it (the next character,
// the row's layout brought up to date, the list scrolled to its end and
// repainted), at the start, the middle and the end of a 2,000-character reply,
// alone and after the 1,000 messages, and of a 200,000-character one without
// line breaks. Wall time counts the waits of a busy machine too; the
// thread's CPU time is the work's own.

#include "screens/chatrender/ChatListModel.h"
#include "screens/chatrender/ChatListView.h"
#include "screens/chatrender/Typewriter.h"

#include "base/ManualClock.h"
#include "bench/FrameTime.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace wenu;

namespace {

using Sample = bench::FrameTime;
using bench::timed;

class TimedWindow : public QWidget
{
public:
    std::vector<Sample> frames;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return QWidget::event(event);
        bool handled = false;
        frames.push_back(timed([&] { handled = QWidget::event(event); }));
        return handled;
    }
};

PreviewItem task(int i)
{
    PreviewItem item;
    item.name = QStringLiteral("Task number %1 with a name of a few words").arg(i);
    item.date = QStringLiteral("2025-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    item.description = QStringLiteral("What the task is about, in a sentence that may wrap onto a second line");
    item.priority = i % 3 == 0 ? QStringLiteral("high") : QStringLiteral("medium");
    item.expected_minutes = 15 * (1 + i % 8);
    item.project_name = QStringLiteral("Project %1").arg(i % 5);
    return item;
}

ChatMessage message(int i)
{
    ChatMessage message;
    if (i % 2 == 0) {
        message.text = QStringLiteral("Message %1: plan my afternoon and remind me about the call").arg(i);
        return message;
    }
    message.role = ChatMessage::Role::assistant;
    const QString sentence = QStringLiteral("Here is **a plan** that keeps the mornings for deep work. ");
    message.text = sentence.repeated(1 + (i * 7) % 25) + QStringLiteral("\nAnything else?");
    switch ((i / 2) % 6) {
    case 0: {
        PreviewData preview;
        preview.type = QStringLiteral("items");
        preview.items = QList<PreviewItem>{task(i), task(i + 1), task(i + 2)};
        message.previewData = preview;
        break;
    }
    case 1: {
        PreviewData preview;
        preview.type = QStringLiteral("project");
        preview.projectName = QStringLiteral("Project %1").arg(i);
        preview.projectDescription = QStringLiteral("A project described in one sentence");
        preview.timeline = QStringLiteral("4 weeks");
        preview.items = QList<PreviewItem>{task(i), task(i + 1)};
        message.previewData = preview;
        message.isPreviewConfirmed = true;
        break;
    }
    case 2: {
        ReviewData review;
        review.encouragement = QStringLiteral("A solid day: you finished what mattered most.");
        for (int t = 0; t < 7; ++t)
            review.completedTasks.append({QStringLiteral("Done %1").arg(t), std::nullopt});
        review.remainingTasks = {{QStringLiteral("Go for a run"), std::nullopt}};
        review.focusHours = 2.5;
        review.sessionCount = 3;
        review.distractionCount = 4;
        review.projects = {QStringLiteral("Launch"), QStringLiteral("Garden")};
        message.reviewData = review;
        break;
    }
    case 3:
        message.overdueTasksData =
            OverdueTasksData{{{QStringLiteral("a"), QStringLiteral("Pay the bill"), QStringLiteral("2025-03-01")},
                              {QStringLiteral("b"), QStringLiteral("Water the plants"), QStringLiteral("2025-02-27")}}};
        break;
    default: break;
    }
    return message;
}

void printRow(const char *name, std::vector<Sample> samples)
{
    if (samples.empty())
        return;
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Sample &sample : samples) {
        wall.push_back(sample.wallMs);
        cpu.push_back(sample.cpuMs);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    auto at = [](const std::vector<double> &v, double q) { return v[std::min(v.size() - 1, size_t(q * v.size()))]; };
    std::printf("%-44s %6zu %9.3f %9.3f %9.3f %9.3f %9.3f\n", name, samples.size(), at(wall, 0.5), at(wall, 0.99),
                wall.back(), at(cpu, 0.5), cpu.back());
}

void printHeader(const char *what)
{
    std::printf("\n%-44s %6s %9s %9s %9s %9s %9s\n", what, "count", "med ms", "p99 ms", "max ms", "med cpu", "max cpu");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    ManualClock clock(QDateTime(QDate(2025, 3, 5), QTime(9, 0), QTimeZone::utc()));

    // Scrolling 1,000 messages.
    ChatListModel model(clock);
    QList<ChatMessage> messages;
    for (int i = 0; i < 1000; ++i)
        messages.append(message(i));
    TimedWindow top;
    top.resize(288, 700);
    auto *layout = new QVBoxLayout(&top);
    layout->setContentsMargins(0, 0, 0, 0);
    ChatListView view;
    layout->addWidget(&view);
    view.setChatModel(&model);
    top.show();
    QApplication::processEvents();

    const Sample firstLayout = timed([&] {
        model.setMessages(messages);
        view.doItemsLayout();
        QApplication::processEvents();
    });
    std::printf("1,000 messages laid out and first painted: %.1f ms wall, %.1f ms cpu\n", firstLayout.wallMs,
                firstLayout.cpuMs);

    QScrollBar *bar = view.verticalScrollBar();
    std::printf("conversation height: %d points\n", bar->maximum() + view.viewport()->height());
    top.frames.clear();
    for (int round = 0; round < rounds; ++round) {
        for (int value = 0; value <= bar->maximum(); value += 40) {
            bar->setValue(value);
            QApplication::processEvents();
        }
        for (int value = bar->maximum(); value >= 0; value -= 40) {
            bar->setValue(value);
            QApplication::processEvents();
        }
    }
    printHeader("scrolling, 40 points a frame");
    printRow("frames", top.frames);
    if (qEnvironmentVariableIsSet("WENU_BENCH_SLOWEST")) {
        for (size_t i = 0; i < top.frames.size(); ++i)
            if (top.frames[i].cpuMs > 8)
                std::printf("frame %zu: %.2f ms cpu\n", i, top.frames[i].cpuMs);
    }

    // Typewriter ticks, as the list sees them.
    printHeader("one typewriter tick");
    const auto tickCosts = [&](const QString &text, const char *name, const QList<ChatMessage> &before) {
        ChatMessage reply;
        reply.role = ChatMessage::Role::assistant;
        reply.text = text;
        model.setMessages(before);
        model.appendMessage(reply);
        view.doItemsLayout();
        QApplication::processEvents();
        const Typewriter *typewriter = model.typewriterAt(int(before.size()));
        const qsizetype length = text.size();
        const std::pair<const char *, qsizetype> spots[] = {
            {"start", 0}, {"middle", length / 2}, {"end", length - 300}};
        for (const auto &[where, from] : spots) {
            while (typewriter->displayedLength() < from)
                clock.advance(Typewriter::tickInterval); // untimed: getting there
            // The chat keeps the end of the conversation in view as a reply types.
            view.scrollToEnd(false);
            QApplication::processEvents();
            top.frames.clear();
            std::vector<Sample> ticks;
            for (int i = 0; i < 200; ++i) {
                ticks.push_back(timed([&] {
                    clock.advance(Typewriter::tickInterval);
                    view.scrollToEnd(false);
                    view.viewport()->repaint();
                }));
            }
            const QString label = QStringLiteral("%1, at its %2").arg(QLatin1String(name), QLatin1String(where));
            printRow(label.toUtf8().constData(), ticks);
        }
    };
    const QString sentence = QStringLiteral("Start with **a short walk**, then answer the two emails. ");
    tickCosts(sentence.repeated(2000 / sentence.size()), "2,000-character reply", {});
    tickCosts(sentence.repeated(2000 / sentence.size()), "the same after 1,000 messages", messages);
    tickCosts(sentence.repeated(200000 / sentence.size()), "200,000 characters, one paragraph", {});
    return 0;
}
