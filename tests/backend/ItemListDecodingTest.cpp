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

} // namespace
