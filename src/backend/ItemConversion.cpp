#include "ItemConversion.h"

#include "CalendarDayFormatter.h"

#include <Clock.h>
#include <IsoDateTime.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// An items row whose texts point into the decoder's buffer, valid only while
// the row is being converted.
using ItemRowView = BasicItemRecord<std::string_view>;

// The texts of an owned record are taken over as they are.
struct RecordTexts
{
    QString operator()(QString &&value) const { return std::move(value); }
    QString shared(QString &&value) const { return std::move(value); }
};

// The texts of a row view become QStrings here. The ones that repeat from row
// to row (the user, the projects) are made once per response and shared, which
// saves both the time and the memory of a copy per item.
class ViewTexts
{
public:
    QString operator()(std::string_view value) const { return QString::fromUtf8(value.data(), qsizetype(value.size())); }

    QString shared(std::string_view value)
    {
        Entry &entry = m_entries[slot(value)];
        if (entry.key.data() == nullptr || entry.key != value) {
            // The key points into the decoder's buffer, which outlives this table.
            entry.key = value;
            entry.text = (*this)(value);
        }
        return entry.text;
    }

private:
    // The repeated texts are ids and names that differ in their ends, so the
    // last and first eight bytes pick the slot; a collision only costs a copy.
    static std::size_t slot(std::string_view value)
    {
        std::uint64_t head = value.size();
        std::uint64_t tail = 0;
        if (value.size() >= 8) {
            std::memcpy(&head, value.data(), 8);
            std::memcpy(&tail, value.data() + value.size() - 8, 8);
        } else {
            for (const char c : value)
                tail = tail << 8 | std::uint8_t(c);
        }
        return std::size_t(((head * 0x9e3779b97f4a7c15u) ^ tail) * 0xff51afd7ed558ccdu >> 58);
    }

    struct Entry
    {
        std::string_view key;
        QString text;
    };
    std::array<Entry, 64> m_entries{}; // slot() gives six bits
};

template <typename Texts, typename Text>
std::optional<QString> optionalText(Texts &texts, std::optional<Text> &&value)
{
    if (!value)
        return std::nullopt;
    return texts(*std::move(value));
}

template <typename Texts, typename Text>
std::optional<QString> optionalSharedText(Texts &texts, std::optional<Text> &&value)
{
    if (!value)
        return std::nullopt;
    return texts.shared(*std::move(value));
}

ItemType itemType(QStringView raw)
{
    return fromRawValue<ItemType>(raw).value_or(ItemType::task);
}

ItemType itemType(std::string_view raw)
{
    // The raw values are ASCII, so UTF-8 bytes compare unit by unit.
    for (const auto &c : EnumTraits<ItemType>::cases) {
        if (std::equal(raw.begin(), raw.end(), c.raw.begin(), c.raw.end(),
                       [](char byte, QChar unit) { return std::uint8_t(byte) == unit.unicode(); }))
            return c.value;
    }
    return ItemType::task;
}

// The embedded day is a plain "yyyy-MM-dd" (local midnight), but a full
// timestamp is read as the instant it names.
template <typename Text>
std::optional<QDateTime> calendarDate(const std::optional<BasicCalendarDayRelation<Text>> &day)
{
    if (!day || !day->date)
        return std::nullopt;
    if (std::optional<QDateTime> instant = parseIsoDateTime(*day->date))
        return instant;
    return CalendarDayFormatter::parse(*day->date);
}

// The one conversion, for owned records and for views alike.
template <typename Text, typename Texts>
Item convert(BasicItemRecord<Text> &&record, Texts &texts)
{
    std::optional<QDateTime> createdAt = parseIsoDateTime(record.created_at);
    return Item{
        .id = texts(std::move(record.id)),
        .userID = texts.shared(std::move(record.user_id)),
        .name = texts(std::move(record.name)),
        .description = optionalText(texts, std::move(record.description)),
        .type = itemType(record.type),
        .projectName = record.projects ? optionalSharedText(texts, std::move(record.projects->name)) : std::nullopt,
        .projectId = optionalSharedText(texts, std::move(record.project_id)),
        .expectedMinutes = record.expected_time,
        .complete = record.complete,
        .createdAt = createdAt ? *std::move(createdAt) : Clock::current().now(),
        .calendarDate = calendarDate(record.calendar_days),
        .priority = priorityFromScore(record.priority),
        .sortIndex = record.sort_index,
        .recurring = record.recurring.value_or(false),
        .consistencyDays = std::move(record.consistency_days).value_or(QList<qint64>{}),
        .parentRecurringId = optionalText(texts, std::move(record.parent_recurring_id)),
        .parentItemId = optionalText(texts, std::move(record.parent_item_id)),
        .parentTaskName = std::nullopt,
    };
}

} // namespace

qint64 priorityScore(Priority priority)
{
    switch (priority) {
    case Priority::low:
        return 3;
    case Priority::medium:
        return 5;
    case Priority::high:
        return 8;
    }
    return 5;
}

Priority priorityFromScore(std::optional<qint64> score)
{
    if (!score)
        return Priority::medium;
    if (*score <= 3)
        return Priority::low;
    if (*score <= 6)
        return Priority::medium;
    return Priority::high;
}

Item makeItem(const ItemRecord &record)
{
    return makeItem(ItemRecord(record));
}

Item makeItem(ItemRecord &&record)
{
    RecordTexts texts;
    return convert(std::move(record), texts);
}

Decoded<QList<Item>> decodeItems(const QByteArray &json)
{
    ViewTexts texts;
    return decodeRows<ItemRowView>(json, [&texts](ItemRowView &&row) { return convert(std::move(row), texts); });
}
