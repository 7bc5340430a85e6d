#include "backend/service/ItemListDecoding.h"
#include "base/ManualClock.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

class ItemListDecoding : public testing::Test
{
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }

    const QDateTime now{QDate(2026, 3, 5), QTime(12, 0), Qt::UTC};
    ManualClock clock{now};
};

// A subtask's parent name comes from the list itself; rows whose time does
// not parse get the caller's time, whichever thread decodes.
TEST_F(ItemListDecoding, decodesOnItsThreadWithTheCallersTime)
{
    const QByteArray json = R"([
        {"id":"p","user_id":"u1","type":"task","name":"Plan the trip","complete":false,
         "created_at":"2026-03-03T09:30:00Z"},
        {"id":"c","user_id":"u1","type":"task","name":"Book the train","complete":false,
         "created_at":"not a time","parent_item_id":"p"},
        {"id":"o","user_id":"u1","type":"task","name":"Orphan","complete":false,
         "created_at":"2026-03-03T09:30:00Z","parent_item_id":"gone"}
    ])";
    const Decoded<QList<Item>> items = decodeItemListOnDecodingThread(json, now);

    ASSERT_TRUE(items.ok()) << items.error().message.toStdString();
    ASSERT_EQ(items.value().size(), 3);
    EXPECT_EQ(items.value()[0].parentTaskName, std::nullopt);
    EXPECT_EQ(items.value()[1].parentTaskName, QStringLiteral("Plan the trip"));
    EXPECT_EQ(items.value()[1].createdAt, now);
    EXPECT_EQ(items.value()[2].parentTaskName, std::nullopt);
    EXPECT_EQ(items.value(), decodeItemList(json, now).value());
}

TEST_F(ItemListDecoding, passesAMalformedListOnAsAnError)
{
    for (const QByteArray &json : {QByteArray("[{\"id\":"), QByteArray("{}"), QByteArray(R"([{"id":"i1"}])")}) {
        const Decoded<QList<Item>> items = decodeItemListOnDecodingThread(json, now);
        EXPECT_FALSE(items.ok()) << json.constData();
    }
}

// Rows whose texts hold what the cutting must not take for the list's frame:
// quotes, backslashes, brackets, commas, escapes and text beyond ASCII.
QByteArray itemRows(int count, int brokenRow = -1)
{
    QByteArray json = "[\n";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            json += i % 3 ? "," : " ,\r\n\t";
        const QByteArray name = QByteArray::number(i)
            + (i % 4 == 0       ? R"( say \"hi\"], {x})"
                   : i % 4 == 1 ? R"( path C:\\dir\\)"
                   : i % 4 == 2 ? R"( caf\u00e9 \u2713 [,])"
                                : " Ünïcødé ✓ ");
        json += R"({"id":"i)" + QByteArray::number(i) + R"(","user_id":"u1","type":"task","name":")" + name
            + R"(","complete":false,"created_at":"2026-03-03T09:30:00Z","consistency_days":[1,3,5],)"
            + R"("projects":{"name":"P]\"{"},"calendar_days":{"date":"2026-03-0)" + QByteArray::number(1 + i % 9)
            + R"("})";
        if (i > 0 && i % 8 == 0)
            json += R"(,"parent_item_id":"i)" + QByteArray::number(i - 1) + '"';
        if (i == brokenRow)
            json += R"(,"complete":"no")";
        json += '}';
    }
    return json + "\n]\n";
}

Decoded<QList<Item>> streamed(const QByteArray &json, qsizetype pieceBytes, const QDateTime &now)
{
    ItemListStream stream(now);
    const qsizetype last = json.size() - json.size() % pieceBytes;
    for (qsizetype at = 0; at < last; at += pieceBytes)
        stream.append(QByteArrayView(json).sliced(at, pieceBytes));
    return stream.finish(json.mid(last));
}

// Cut anywhere, in runs the decoding thread takes one by one, a list decodes
// as it does whole: the same items, subtasks named by parents of earlier runs.
TEST_F(ItemListDecoding, aListArrivingInPiecesDecodesAsTheWholeOne)
{
    const QByteArray json = itemRows(10000);
    ASSERT_GT(json.size(), 2 * ItemListStream::runBytes);
    const Decoded<QList<Item>> whole = decodeItemList(json, now);
    ASSERT_TRUE(whole.ok()) << whole.error().message.toStdString();
    ASSERT_EQ(whole.value().size(), 10000);
    ASSERT_EQ(whole.value()[2392].parentTaskName, whole.value()[2391].name);
    // The whole list at once closes it in the piece that makes a run.
    for (const qsizetype pieceBytes :
         {qsizetype(1), qsizetype(7), qsizetype(4096), qsizetype(65536), qsizetype(300000), json.size()}) {
        const Decoded<QList<Item>> items = streamed(json, pieceBytes, now);
        ASSERT_TRUE(items.ok()) << pieceBytes << ": " << items.error().message.toStdString();
        EXPECT_EQ(items.value(), whole.value()) << pieceBytes;
    }
    for (const QByteArray &empty : {QByteArray("[]"), QByteArray(" [ \n ] ")}) {
        const Decoded<QList<Item>> items = streamed(empty, 1, now);
        ASSERT_TRUE(items.ok()) << empty.constData();
        EXPECT_TRUE(items.value().isEmpty());
    }
}

// Long rows are read many bytes at a time: quotes, brackets and backslashes
// at every place of such a block, and rows ending at any of them, still cut
// only between rows.
TEST_F(ItemListDecoding, aListArrivingInPiecesCutsOnlyBetweenRowsWhereverItsTextsFall)
{
    QByteArray json = "[";
    for (int row = 0; row < 5000; ++row) {
        if (row > 0)
            json += ',';
        const int shift = row % 130;
        const QByteArray pad(shift, 'x');
        const QByteArray tricky = shift % 3 == 0 ? R"(}],\"{[)" : shift % 3 == 1 ? R"(\\\\)" : "]}]}";
        json += R"({"id":"s)" + QByteArray::number(row) + R"(","user_id":"u1","type":"task","name":")" + pad + tricky
            + R"(","description":")" + QByteArray(200, 'd') + tricky + pad
            + R"(","complete":false,"created_at":"2026-03-03T09:30:00Z","consistency_days":[1,3],)"
            + R"("projects":{"name":")" + tricky + R"("}})";
    }
    json += "]";
    const Decoded<QList<Item>> whole = decodeItemList(json, now);
    ASSERT_TRUE(whole.ok()) << whole.error().message.toStdString();
    ASSERT_EQ(whole.value().size(), 5000);
    ASSERT_GT(json.size(), 2 * ItemListStream::runBytes);
    for (const qsizetype pieceBytes : {qsizetype(63), qsizetype(64), qsizetype(100), qsizetype(4096)}) {
        const Decoded<QList<Item>> items = streamed(json, pieceBytes, now);
        ASSERT_TRUE(items.ok()) << pieceBytes << ": " << items.error().message.toStdString();
        EXPECT_EQ(items.value(), whole.value()) << pieceBytes;
    }
}

// The rows still to come go on in the memory of a run already decoded, and
// nothing of what that memory held comes with them.
TEST(RowArrayRuns, theRowsStillToComeGoOnInASparesMemory)
{
    RowArrayRuns runs;
    runs.append(R"([{"id":"a"},{"id":"b"},{"id":)");
    QByteArray spare(4096, 'x');
    spare.append("] stale");
    const char *memory = spare.constData();
    EXPECT_EQ(runs.takeRun(std::move(spare)), QByteArray(R"([{"id":"a"},{"id":"b"}])"));
    runs.append(R"("c"}])");
    ASSERT_TRUE(runs.isClosed());
    const QByteArray last = runs.takeRun();
    EXPECT_EQ(last, QByteArray(R"([{"id":"c"}])"));
    EXPECT_EQ(last.constData(), memory);
}

TEST_F(ItemListDecoding, aListArrivingInPiecesFailsWhereTheWholeOneFails)
{
    const QByteArray row = itemRows(1).sliced(2).chopped(3); // one row alone
    // The row that breaks is counted from the answer's first, whatever run it came in.
    const QByteArray broken = itemRows(10000, 9000);
    const Decoded<QList<Item>> whole = decodeItemList(broken, now);
    ASSERT_FALSE(whole.ok());
    ASSERT_EQ(whole.error().row, 9000);
    for (const qsizetype pieceBytes : {3, 65536}) {
        const Decoded<QList<Item>> items = streamed(broken, pieceBytes, now);
        ASSERT_FALSE(items.ok());
        EXPECT_EQ(items.error(), whole.error());
    }
    // What is no list is decoded whole, with the same message.
    for (const QByteArray &json : {QByteArray(), QByteArray("  "), QByteArray(R"({"message":"no"})")}) {
        const Decoded<QList<Item>> items = streamed(json, 1, now);
        ASSERT_FALSE(items.ok()) << json.constData();
        EXPECT_EQ(items.error(), decodeItemList(json, now).error()) << json.constData();
    }
    // A frame that breaks fails, though every row in it is whole.
    for (const QByteArray &json :
         {"[" + row, "[" + row + ",]", "[," + row + "]", "[" + row + "," + row + "] x", "[" + row + row + "]",
          "[" + row + ",," + row + "]", "[" + row + "}", QByteArray("[1,2]"), "[" + row + ", \"" + row}) {
        for (const qsizetype pieceBytes : {1, 5, 4096}) {
            const Decoded<QList<Item>> items = streamed(json, pieceBytes, now);
            EXPECT_FALSE(items.ok()) << pieceBytes << ": " << json.constData();
            EXPECT_FALSE(decodeItemList(json, now).ok()) << json.constData();
        }
    }
}

} // namespace
