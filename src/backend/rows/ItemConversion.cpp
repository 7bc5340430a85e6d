#include "backend/rows/ItemConversion.h"

#include "backend/rows/CalendarDayFormatter.h"

#include "base/Clock.h"
#include "model/IsoDateTime.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace wenu {

namespace {

// An items row whose texts point into the decoder's buffer, valid only while
// the row is being converted.
using ItemRowView = BasicItemRecord<std::string_view>;

// The embedded day is a plain "yyyy-MM-dd" (local midnight), but a full
// timestamp is read as the instant it names.
template <typename Text>
std::optional<QDateTime> calendarDate(const Text &date)
{
    if (std::optional<QDateTime> instant = parseIsoDateTime(date))
        return instant;
    return CalendarDayFormatter::parse(date);
}

// How convert() makes the values of an owned record: its texts are taken over.
struct RecordValues
{
    QString text(QString &&value) const { return std::move(value); }
    QString sharedText(QString &&value) const { return std::move(value); }
    std::optional<QDateTime> day(const QString &date) const { return calendarDate(date); }
    static QDateTime unparsedTime() { return Clock::current().now(); }
};

// Values made once per response for texts that repeat from row to row, keyed
// by the text in the decoder's buffer (which outlives the table).
template <typename Value>
class RepeatedTexts
{
public:
    template <typename Make>
    const Value &get(std::string_view key, Make &&make)
    {
        Entry &entry = m_entries[slot(key)];
        if (!entry.filled || entry.key != key)
            entry = Entry{key, make(key), true};
        return entry.value;
    }

private:
    // The repeated texts are ids, names and dates that differ in their ends, so
    // the first and last eight bytes pick the slot; a collision costs a remake.
    static std::size_t slot(std::string_view key)
    {
        std::uint64_t head = key.size();
        std::uint64_t tail = 0;
        if (key.size() >= 8) {
            std::memcpy(&head, key.data(), 8);
            std::memcpy(&tail, key.data() + key.size() - 8, 8);
        } else {
            for (const char c : key)
                tail = tail << 8 | std::uint8_t(c);
        }
        return std::size_t(((head * 0x9e3779b97f4a7c15u) ^ tail) * 0xff51afd7ed558ccdu >> 58);
    }

    struct Entry
    {
        std::string_view key;
        Value value{};
        bool filled = false;
    };
    std::array<Entry, 64> m_entries{}; // slot() gives six bits
};

// How convert() makes the values of a row view. The texts that repeat from row
// to row (the user, the projects, the days) are made once per response and
// shared, which saves the time and the memory of a copy per item.
class ViewValues
{
public:
    explicit ViewValues(QDateTime unparsedTime)
        : m_unparsedTime(std::move(unparsedTime))
    { }

    static QString text(std::string_view value) { return QString::fromUtf8(value.data(), qsizetype(value.size())); }
    QString sharedText(std::string_view value) { return m_texts.get(value, &ViewValues::text); }
    std::optional<QDateTime> day(std::string_view date)
    {
        return m_days.get(date, [](std::string_view key) { return calendarDate(key); });
    }

    const QDateTime &unparsedTime() const { return m_unparsedTime; }

private:
    CalendarDayFormatter::ZoneHold m_zone;
    RepeatedTexts<QString> m_texts;
    RepeatedTexts<std::optional<QDateTime>> m_days;
    QDateTime m_unparsedTime;
};

template <typename Values, typename Text>
std::optional<QString> optionalText(Values &values, std::optional<Text> &&value)
{
    if (!value)
        return std::nullopt;
    return values.text(*std::move(value));
}

template <typename Values, typename Text>
std::optional<QString> optionalSharedText(Values &values, std::optional<Text> &&value)
{
    if (!value)
        return std::nullopt;
    return values.sharedText(*std::move(value));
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

// The one conversion, for owned records and for views alike.
template <typename Text, typename Values>
Item convert(BasicItemRecord<Text> &&record, Values &values)
{
    std::optional<QDateTime> createdAt = parseIsoDateTime(record.created_at);
    const auto &day = record.calendar_days;
    return Item{
        .id = values.text(std::move(record.id)),
        .userId = values.sharedText(std::move(record.user_id)),
        .name = values.text(std::move(record.name)),
        .description = optionalText(values, std::move(record.description)),
        .type = itemType(record.type),
        .projectName = record.projects ? optionalSharedText(values, std::move(record.projects->name)) : std::nullopt,
        .projectId = optionalSharedText(values, std::move(record.project_id)),
        .expectedMinutes = record.expected_time,
        .complete = record.complete,
        .createdAt = createdAt ? *std::move(createdAt) : values.unparsedTime(),
        .calendarDate = day && day->date ? values.day(*day->date) : std::nullopt,
        .priority = priorityFromScore(record.priority),
        .sortIndex = record.sort_index,
        .recurring = record.recurring.value_or(false),
        .consistencyDays = std::move(record.consistency_days).value_or(QList<qint64>{}),
        .parentRecurringId = optionalText(values, std::move(record.parent_recurring_id)),
        .parentItemId = optionalText(values, std::move(record.parent_item_id)),
        .parentTaskName = std::nullopt,
    };
}

} // namespace

qint64 priorityScore(Priority priority)
{
    switch (priority) {
    case Priority::low: return 3;
    case Priority::medium: return 5;
    case Priority::high: return 8;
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
    RecordValues values;
    return convert(std::move(record), values);
}

Decoded<QList<Item>> decodeItems(const QByteArray &json)
{
    return decodeItems(json, Clock::current().now());
}

Decoded<QList<Item>> decodeItems(const QByteArray &json, const QDateTime &unparsedTime)
{
    ViewValues values(unparsedTime);
    return decodeRows<ItemRowView>(json, [&values](ItemRowView &&row) { return convert(std::move(row), values); });
}

std::optional<DecodingError> decodeItemsInto(const QByteArray &json, const QDateTime &unparsedTime, QList<Item> &items)
{
    ViewValues values(unparsedTime);
    return appendDecodedRows<ItemRowView>(
        json, [&values](ItemRowView &&row) { return convert(std::move(row), values); }, items);
}

} // namespace wenu
