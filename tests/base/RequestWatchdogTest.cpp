// What a server can make one reply cost, through a real network manager.
#include "base/RequestWatchdog.h"

#include "support/AwaitTask.h"
#include "support/FloodingHttpServer.h"
#include "support/PeakMemory.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

using namespace wenu;
using Verdict = RequestWatchdog::Verdict;

namespace {

constexpr qint64 megabyte = 1024 * 1024;
constexpr qint64 cap = 16 * megabyte;

QByteArray head(std::optional<qint64> contentLength)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
    if (contentLength)
        head += "Content-Length: " + QByteArray::number(*contentLength) + "\r\n";
    return head + "\r\n";
}

struct Fetched
{
    Verdict verdict;
    QByteArray body;
};

// busy: the program is held up while the answer comes.
Fetched fetch(FloodingHttpServer &server, bool busy = false)
{
    QNetworkAccessManager network;
    const ReplyGuard reply(network.get(QNetworkRequest(server.url(QStringLiteral("/")))));
    RequestWatchdog watchdog(reply.get(), RequestLimits{.maxBytes = cap});
    if (busy)
        server.floodWhileTheClientIsBusy();
    else
        server.release();
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    return {watchdog.verdict(), watchdog.takeBody()};
}

} // namespace

// The reply buffers nothing ahead of the reader and the answer is dropped as
// soon as it passes the cap: a flood, announced or not, costs about the cap,
// even while the program is too busy to read.
TEST(RequestWatchdog, AFloodCostsLittleMoreThanTheCap)
{
    for (const bool announced : {false, true}) {
        SCOPED_TRACE(announced ? "length announced" : "length not announced");
        FloodingHttpServer server(head(announced ? std::optional(PeakMemory::floodBytes) : std::nullopt),
                                  PeakMemory::floodBytes);
        Fetched fetched;
        const std::optional<qint64> rise = PeakMemory::riseDuring([&] { fetched = fetch(server, true); });
        EXPECT_EQ(fetched.verdict, Verdict::tooLarge);
        EXPECT_LE(fetched.body.size(), cap);
        if (!rise)
            GTEST_SKIP() << "the peak of memory cannot be reset here";
        EXPECT_LT(*rise, PeakMemory::allowedRise(cap)) << *rise / megabyte << " MB";
        EXPECT_LT(server.bodyBytesSent(), PeakMemory::floodBytes / 4) << "the reply kept reading";
    }
}

TEST(RequestWatchdog, AnAnswerOfExactlyTheCapIsReadWholeOneByteMoreIsNot)
{
    struct Case
    {
        std::optional<qint64> announced;
        qint64 size;
        Verdict verdict;
    };
    const Case cases[] = {
        {cap, cap, Verdict::none},
        {std::nullopt, cap, Verdict::none},
        {cap + 1, cap + 1, Verdict::tooLarge},
        {std::nullopt, cap + 1, Verdict::tooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size - cap);
        FloodingHttpServer server(head(c.announced), c.size);
        const Fetched fetched = fetch(server);
        EXPECT_EQ(fetched.verdict, c.verdict);
        if (c.verdict == Verdict::none)
            EXPECT_EQ(fetched.body, QByteArray(cap, ' '));
    }
}
