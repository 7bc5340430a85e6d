#include "backend/service/ItemListDecoding.h"
#include "base/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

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
QByteArray itemRow(int i, bool broken = false)
{
    const QByteArray name = QByteArray::number(i)
        + (i % 4 == 0       ? R"( say \"hi\"], {x})"
               : i % 4 == 1 ? R"( path C:\\dir\\)"
               : i % 4 == 2 ? R"( caf\u00e9 \u2713 [,])"
                            : " Ünïcødé ✓ ");
    QByteArray row = R"({"id":"i)" + QByteArray::number(i) + R"(","user_id":"u1","type":"task","name":")" + name
        + R"(","complete":false,"created_at":"2026-03-03T09:30:00Z","consistency_days":[1,3,5],)"
        + R"("projects":{"name":"P]\"{"},"calendar_days":{"date":"2026-03-0)" + QByteArray::number(1 + i % 9) + R"("})";
    if (i > 0 && i % 8 == 0)
        row += R"(,"parent_item_id":"i)" + QByteArray::number(i - 1) + '"';
    if (broken)
        row += R"(,"complete":"no")";
    return row + '}';
}

QByteArray joinedRows(const QList<QByteArray> &rows)
{
    QByteArray json = "[\n";
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            json += i % 3 ? "," : " ,\r\n\t";
        json += rows[i];
    }
    return json + "\n]\n";
}

QList<QByteArray> itemRowList(int count, int brokenRow = -1)
{
    QList<QByteArray> rows;
    for (int i = 0; i < count; ++i)
        rows.append(itemRow(i, i == brokenRow));
    return rows;
}

QByteArray itemRows(int count, int brokenRow = -1)
{
    return joinedRows(itemRowList(count, brokenRow));
}

Decoded<QList<Item>> streamed(const QByteArray &json, qsizetype pieceBytes, const QDateTime &now,
                              std::shared_ptr<ItemRowMemory> memory = {})
{
    ItemListStream stream(now, std::move(memory), QStringLiteral("u1"));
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

// A list read again takes the rows it brings unchanged from the last one, in
// whatever order or number they come: the same items as a decode of its own
// (subtasks named after their parents as they are now), with the texts the
// last list holds instead of copies.
TEST_F(ItemListDecoding, aListReadAgainTakesItsUnchangedRowsFromTheLastOne)
{
    const QList<QByteArray> rows = itemRowList(10000);
    const QByteArray json = joinedRows(rows);
    const auto renamed = [&rows](int row) {
        QList<QByteArray> changed = rows;
        changed[row].replace(R"("name":")", R"("name":"renamed )");
        return changed;
    };
    QList<QByteArray> swapped = rows;
    swapped.swapItemsAt(100, 9000);
    struct Case
    {
        const char *what;
        QList<QByteArray> rows;
    };
    const QList<Case> cases{
        {"the same rows", rows},
        {"a row changed", renamed(5000)},
        {"a parent renamed, its subtask's row the same", renamed(7999)},
        {"two rows swapped", swapped},
        {"rows gone from the end", rows.first(9000)},
        {"rows gone from the start", rows.sliced(1000)},
        {"rows added", rows + itemRowList(10500).sliced(10000)},
    };
    for (const Case &again : cases) {
        const auto memory = std::make_shared<ItemRowMemory>();
        const Decoded<QList<Item>> first = streamed(json, 65536, now, memory);
        ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
        ASSERT_EQ(first.value(), decodeItemList(json, now).value());

        const QByteArray second = joinedRows(again.rows);
        const Decoded<QList<Item>> items = streamed(second, 4096, now, memory);
        ASSERT_TRUE(items.ok()) << again.what << ": " << items.error().message.toStdString();
        EXPECT_EQ(items.value(), decodeItemList(second, now).value()) << again.what;
        // Row 2000 comes again unchanged in every case.
        const auto at = std::find_if(items.value().cbegin(), items.value().cend(),
                                     [](const Item &item) { return item.id == QLatin1String("i2000"); });
        ASSERT_NE(at, items.value().cend()) << again.what;
        EXPECT_EQ(at->name.constData(), first.value()[2000].name.constData()) << again.what;
    }
    // The same rows again: the last list itself.
    const auto memory = std::make_shared<ItemRowMemory>();
    const QList<Item> first = streamed(json, 65536, now, memory).value();
    EXPECT_EQ(streamed(json, 4096, now, memory).value().constData(), first.constData());
    // Two reads at once, as at start-up: the second finds the first's list
    // only after it decoded rows of its own, and is that list all the same.
    {
        const auto both = std::make_shared<ItemRowMemory>();
        ItemListStream one(now, both, QStringLiteral("u1"));
        ItemListStream two(now, both, QStringLiteral("u1"));
        one.append(json);
        two.append(json);
        const QList<Item> firstRead = one.finish().value();
        EXPECT_EQ(two.finish().value().constData(), firstRead.constData());
    }
    // Without a memory, or for another user, every row is decoded.
    EXPECT_NE(streamed(json, 4096, now).value()[2000].name.constData(), first[2000].name.constData());
    ItemListStream other(now, memory, QStringLiteral("u2"));
    other.append(json);
    EXPECT_NE(other.finish().value()[2000].name.constData(), first[2000].name.constData());
}

// A row whose time did not parse takes the time of the read that brings it,
// not that of the read before; a row that breaks amid rows taken from the last
// list is counted from the answer's first, and the last list stays.
TEST_F(ItemListDecoding, aListReadAgainDecodesTheRowsItMustAsAFirstReadWould)
{
    const auto memory = std::make_shared<ItemRowMemory>();
    const QByteArray undated = R"([{"id":"c","user_id":"u1","type":"task","name":"Undated","complete":false,
                                   "created_at":"not a time"}])";
    ASSERT_EQ(streamed(undated, 1, now, memory).value()[0].createdAt, now);
    const QDateTime later = now.addSecs(60);
    EXPECT_EQ(streamed(undated, 1, later, memory).value()[0].createdAt, later);

    const QByteArray json = itemRows(10000);
    const QList<Item> first = streamed(json, 65536, now, memory).value();
    const QByteArray broken = itemRows(10000, 9000);
    const Decoded<QList<Item>> failed = streamed(broken, 4096, now, memory);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), decodeItemList(broken, now).error());
    EXPECT_EQ(streamed(json, 4096, now, memory).value().constData(), first.constData());
}

// The list is handed out to be freed once nothing but the memory holds it.
TEST(ItemRowMemory, givesUpAListNothingElseHolds)
{
    ItemRowMemory memory;
    QList<Item> held{Item{}};
    memory.remember(std::make_shared<const ItemRowMemory::List>(ItemRowMemory::List{{}, {}, held, {}}),
                    memory.generation());
    EXPECT_FALSE(memory.takeIfUnshared());
    held = {};
    const std::shared_ptr<const ItemRowMemory::List> taken = memory.takeIfUnshared();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->items.size(), 1);
    EXPECT_FALSE(memory.recall({}, {}, memory.generation()));
}

TEST(ItemRowMemory, recallsOnlyTheListOfItsUserInItsZoneToReadsBegunSinceItWasForgotten)
{
    ItemRowMemory memory;
    memory.forgetUnless(QStringLiteral("u1")); // signed in
    const auto list = [] {
        return std::make_shared<const ItemRowMemory::List>(
            ItemRowMemory::List{QStringLiteral("u1"), "Europe/Berlin", {}, {}});
    };
    ItemRowMemory::Generation since = memory.generation();
    memory.remember(list(), since);
    EXPECT_TRUE(memory.recall(QStringLiteral("u1"), "Europe/Berlin", since));
    EXPECT_FALSE(memory.recall(QStringLiteral("u2"), "Europe/Berlin", since));
    EXPECT_FALSE(memory.recall(QStringLiteral("u1"), "America/Denver", since));
    memory.forgetUnless(QStringLiteral("U1")); // the same user: ids compare in any case
    EXPECT_TRUE(memory.recall(QStringLiteral("u1"), "Europe/Berlin", since));
    for (const QString &next : {QStringLiteral("u2"), QString()}) { // another user, then signed out
        memory.forgetUnless(next);
        EXPECT_FALSE(memory.recall(QStringLiteral("u1"), "Europe/Berlin", since));
        // A read begun before neither finds nor leaves a list.
        memory.remember(list(), since);
        EXPECT_FALSE(memory.recall(QStringLiteral("u1"), "Europe/Berlin", memory.generation()));
        since = memory.generation();
        memory.remember(list(), since);
        EXPECT_TRUE(memory.recall(QStringLiteral("u1"), "Europe/Berlin", since));
    }
}

} // namespace
