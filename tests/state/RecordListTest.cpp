/*
 * Tests of a list that shows a change at once and settles it later. An update, insertion or
 * removal returns an id, which is then confirmed or refused, while each new list goes through a
 * callback into shown, where the tests read it. A reload has two steps, beginReload before the
 * rows are asked for and finishReload with them, so that an outdated answer can be told and
 * dropped. The last two tests cover the delta, which names the positions whose row changed in
 * place.
 */
#include "state/core/RecordList.h"
#include "TextRow.h"

#include <gtest/gtest.h>

#include <functional>

using namespace wenu;

namespace {

// One string per row, such as a=1, so that a single comparison covers ids, texts and order, and a
// failure prints them readably.
QStringList texts(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &row : rows)
        out << row.id + u'=' + row.text;
    return out;
}

Row renamed(const Row &row, const QString &text)
{
    return Row{row.id, text};
}

// A published list and its bookkeeping, as a feature state holds them.
class RecordListTest : public ::testing::Test
{
protected:
    // Must stay above list: members are built in declaration order, and list is constructed from
    // shown.
    QList<Row> shown{{"a", "1"}, {"b", "1"}};
    int published = 0;
    RecordList<Row> list{shown, [this](QList<Row> rows) {
                             shown = std::move(rows);
                             ++published;
                         }};
};

} // namespace

TEST_F(RecordListTest, ARefusedEditPutsBackOnlyTheRecordItTouched)
{
    const auto editA = list.update("a", [](const Row &r) { return renamed(r, "2"); });
    const auto editB = list.update("b", [](const Row &r) { return renamed(r, "2"); });
    const auto created = list.insertFront(Row{"new", "1"});
    list.confirm(editB);
    list.confirm(created);
    // The other two changes are confirmed by now, so putting back a copy of the whole list would
    // lose new=1 and b=2. Only a returns, from 2 to 1.
    list.refuse(editA);
    EXPECT_EQ(texts(shown), (QStringList{"new=1", "a=1", "b=2"}));
}

TEST_F(RecordListTest, ARefusalLeavesARecordThatANewerEditChanged)
{
    const auto first = list.update("a", [](const Row &r) { return renamed(r, "2"); });
    const auto second = list.update("a", [](const Row &r) { return renamed(r, "3"); });
    // The second edit has already made a 3, so refusing the first must not bring back 1.
    list.refuse(first);
    EXPECT_EQ(texts(shown), (QStringList{"a=3", "b=1"}));
    // Nothing newer covers a now, so it returns to 2, the text the second edit had found.
    list.refuse(second);
    EXPECT_EQ(texts(shown), (QStringList{"a=2", "b=1"}));
}

TEST_F(RecordListTest, ARefusedCreationRemovesOnlyItsOwnRow)
{
    const auto first = list.insertFront(Row{"t1", "x"});
    list.insertFront(Row{"t2", "y"});
    // The list is t2, t1, a, b here. The refused row is no longer the first one, so it has to be
    // found by its change and not by its position.
    list.refuse(first);
    EXPECT_EQ(texts(shown), (QStringList{"t2=y", "a=1", "b=1"}));
}

TEST_F(RecordListTest, ARefusedDeletionReturnsTheRecordToItsPlace)
{
    const auto removed = list.remove("b");
    list.insertFront(Row{"t", "x"});
    // b was at index 1 when it was removed, but t has since moved a to that index. Using the old
    // number would give t, b, a; b has to come back after a.
    list.refuse(removed);
    EXPECT_EQ(texts(shown), (QStringList{"t=x", "a=1", "b=1"}));
}

TEST_F(RecordListTest, AReloadOlderThanAStoredWriteOrANewerReloadIsDropped)
{
    const auto older = list.beginReload();
    const auto edit = list.update("a", [](const Row &r) { return renamed(r, "2"); });
    list.confirm(edit);
    // The edit was confirmed after this reload began, so its rows may predate the write.
    // finishReload returns false and a stays 2.
    EXPECT_FALSE(list.finishReload(older, {{"a", "1"}}));
    EXPECT_EQ(texts(shown), (QStringList{"a=2", "b=1"}));

    // The later reload answers first and is taken, which leaves only a=3. The earlier one is then
    // out of date and changes nothing.
    const auto first = list.beginReload();
    const auto second = list.beginReload();
    EXPECT_TRUE(list.finishReload(second, {{"a", "3"}}));
    EXPECT_FALSE(list.finishReload(first, {{"a", "2"}}));
    EXPECT_EQ(texts(shown), (QStringList{"a=3"}));
}

TEST_F(RecordListTest, AReloadShowsTheChangesStillInFlight)
{
    list.insertFront(Row{"t", "new"});
    list.update("a", [](const Row &r) { return renamed(r, "2"); });
    list.remove("b");
    const auto reload = list.beginReload();
    // None of the three changes is settled, so they are laid over the loaded rows: t stays in
    // front, a shows 2 instead of 1, b stays hidden, and c comes in from the reload.
    EXPECT_TRUE(list.finishReload(reload, {{"a", "1"}, {"b", "1"}, {"c", "1"}}));
    EXPECT_EQ(texts(shown), (QStringList{"t=new", "a=2", "c=1"}));
}

TEST(ListDeltaTest, ComparingNamesTheChangedPositionsOnlyWhileTheIdsKeepTheirOrder)
{
    const QList<Row> before{{"a", "1"}, {"b", "1"}, {"c", "1"}};
    struct Case
    {
        const char *name;
        QList<Row> after;
        // An empty list says that no row changed; no value says that positions cannot be compared,
        // because the ids or their order differ.
        std::optional<QList<qsizetype>> changed; // none: unknown
    };
    const Case cases[] = {
        {"the same rows", before, QList<qsizetype>{}},
        {"one row changed", {{"a", "1"}, {"b", "2"}, {"c", "1"}}, QList<qsizetype>{1}},
        {"the first and the last changed", {{"a", "2"}, {"b", "1"}, {"c", "2"}}, QList<qsizetype>{0, 2}},
        {"two rows swapped", {{"a", "1"}, {"c", "1"}, {"b", "1"}}, std::nullopt},
        {"a row moved and changed", {{"b", "2"}, {"a", "1"}, {"c", "1"}}, std::nullopt},
        {"a row removed", {{"a", "1"}, {"c", "1"}}, std::nullopt},
        {"a row added", {{"a", "1"}, {"b", "1"}, {"c", "1"}, {"d", "1"}}, std::nullopt},
        {"a row replaced by another of the same text", {{"a", "1"}, {"x", "1"}, {"c", "1"}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compareLists(before, c.after).changedInPlace, c.changed);
    }
}

TEST(RecordListDeltaTest, EachPublicationNamesTheRowsItChangedInPlace)
{
    QList<Row> shown{{"a", "1"}, {"b", "1"}};
    std::optional<ListDelta> delta;
    RecordList<Row> list{shown, [&](QList<Row> rows, ListDelta d) {
                             shown = std::move(rows);
                             delta = std::move(d);
                         }};
    RecordList<Row>::ChangeId edit = 0;
    struct Case
    {
        const char *name;
        std::function<void()> act;
        std::optional<QList<qsizetype>> changed; // none: unknown
    };
    // The cases run in order on one list, each starting from what the last one left. The edit
    // makes b 2 and its refusal 1 again, the replacement makes a 3, and so the first reload
    // differs only at index 1, where b becomes 4. Moving or dropping a case changes what the later
    // ones should expect.
    const Case cases[] = {
        {"an edit", [&] { edit = list.update("b", [](const Row &r) { return renamed(r, "2"); }); },
         QList<qsizetype>{1}},
        {"its refusal", [&] { list.refuse(edit); }, QList<qsizetype>{1}},
        {"a replaced record",
         [&] {
             list.replaceRecord("a", Row{"a", "3"});
         },
         QList<qsizetype>{0}},
        {"a reload with one row changed",
         [&] {
             list.finishReload(list.beginReload(), {{"a", "3"}, {"b", "4"}});
         },
         QList<qsizetype>{1}},
        {"a reload that reorders",
         [&] {
             list.finishReload(list.beginReload(), {{"b", "4"}, {"a", "3"}});
         },
         std::nullopt},
        {"a creation",
         [&] {
             list.insertFront(Row{"t", "1"});
         },
         std::nullopt},
        {"a removal", [&] { list.remove("a"); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each act, so that the assertion below proves this act published and does
        // not see an earlier delta.
        delta.reset();
        c.act();
        ASSERT_TRUE(delta);
        EXPECT_EQ(delta->changedInPlace, c.changed);
    }
}
