/*
 * Feeds HTTP/1.1 bytes to HttpRequestFraming in the pieces a socket might deliver and checks how
 * it follows the requests. Each case is a row in the table at the end, run by the one test body
 * against a new object with small limits. The verdict of the last piece fed is compared first;
 * whether a request is still open is compared only when that verdict is fine.
 */
#include "devstack/core/HttpRequestFraming.h"

#include <QList>

#include <gtest/gtest.h>

using namespace wenu::devstack;

namespace {

using Verdict = HttpRequestFraming::Verdict;

struct FramingCase
{
    const char *name;
    QList<QByteArray> pieces; // as they arrive
    Verdict verdict; // of the last piece
    // Has no effect in cases that end in another verdict.
    bool inRequestAfter;
};

class Framing : public ::testing::TestWithParam<FramingCase>
{
};

} // namespace

// Heads are bounded at 64 bytes and bodies at 10 here.
TEST_P(Framing, FollowsTheRequestsOfAConnection)
{
    HttpRequestFraming framing(64, 10);
    Verdict verdict = Verdict::fine;
    for (const QByteArray &piece : GetParam().pieces) {
        // Any verdict other than fine ends the feeding, an upgrade included, so later pieces are
        // not offered.
        verdict = framing.feed(piece);
        if (verdict != Verdict::fine)
            break;
    }
    EXPECT_EQ(verdict, GetParam().verdict);
    if (verdict == Verdict::fine)
        EXPECT_EQ(framing.inRequest(), GetParam().inRequestAfter);
}

// Limits count per request, not per piece: PipelinedWithBodies sends 81 bytes at once, yet each
// head has 38. Chunk sizes add up: 4 + 3 = 7 passes, while 6 + 6 = 12 is refused at the second
// size line, before its data. The upgrade's head takes 61 of the 64 bytes, so another header there
// would change the verdict.
INSTANTIATE_TEST_SUITE_P(
    Devstack, Framing,
    ::testing::Values(
        FramingCase{"WholeGet", {"GET / HTTP/1.1\r\nHost: x\r\n\r\n"}, Verdict::fine, false},
        FramingCase{"HeadInPieces", {"GET / HT", "TP/1.1\r\nHo", "st: x\r\n"}, Verdict::fine, true},
        FramingCase{"HeadEndInPieces", {"GET / HTTP/1.1\r\nHost: x\r\n\r", "\n"}, Verdict::fine, false},
        FramingCase{"PipelinedWithBodies",
                    {"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcPOST / HTTP/1.1\r\ncontent-length: 2\r\n\r\nde"},
                    Verdict::fine,
                    false},
        FramingCase{"BodyStillComing", {"POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nab"}, Verdict::fine, true},
        FramingCase{
            "ChunkedWithinLimit",
            {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "4\r\nabcd\r\n", "3;x=y\r\nefg\r\n0\r\n\r\n"},
            Verdict::fine,
            false},
        FramingCase{"ChunkedBeyondLimit",
                    {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nabcdef\r\n6\r\n"},
                    Verdict::bodyTooLarge,
                    true},
        FramingCase{
            "DeclaredBeyondLimit", {"POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\n"}, Verdict::bodyTooLarge, true},
        FramingCase{"HeadBeyondLimit", {"GET /" + QByteArray(70, 'a')}, Verdict::headTooLarge, true},
        FramingCase{"NegativeLength", {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n"}, Verdict::malformed, true},
        FramingCase{
            "UnknownEncoding", {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n"}, Verdict::malformed, true},
        FramingCase{
            "BadChunkSize", {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"}, Verdict::malformed, true},
        FramingCase{"WebsocketUpgrade",
                    {"GET /ws HTTP/1.1\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\n\r\n"},
                    Verdict::upgraded,
                    false}),
    [](const ::testing::TestParamInfo<FramingCase> &info) { return std::string(info.param.name); });
