#pragma once

// Internal to the backend library: the column tables and the simdjson readers
// behind RowCodec.h. Include it only from the backend's own .cpp files.

#include "backend/rows/RowCodec.h"
#include "model/FieldEdit.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace wenu {

// One column of a record or payload: its JSON key and the field holding it.
template <typename Owner, typename T>
struct Column
{
    std::string_view key;
    T Owner::*member;
};

template <typename Owner, typename T>
constexpr Column<Owner, T> column(std::string_view key, T Owner::*member)
{
    return {key, member};
}

// Specialised next to each record and payload's codec:
//     template <> struct Columns<X> { static constexpr auto list = std::tuple{column(...), ...}; };
// A field of type std::optional<T> is optional; any other field is required.
template <typename T>
struct Columns;

namespace RowCodecDetail {

using Value = simdjson::ondemand::value;

template <typename T>
concept HasColumns = requires
{
    Columns<T>::list;
};

template <typename T>
struct IsOptional : std::false_type
{
};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type
{
};

// What went wrong in one object: the key (dotted below embedded objects) and
// the problem ("is missing", "is null", "is not a string", …).
struct FieldFailure
{
    QString key;
    QString problem;
};

QString invalidJson(simdjson::error_code error);
// Explains why reading value as wanted failed with error: "is null", "is not
// <what>", or the parser's error when the type was right. Always false.
bool typeFailure(Value &value, simdjson::error_code error, simdjson::ondemand::json_type wanted, const char *what,
                 FieldFailure &failure);

// A text as it stands in the body or the parser's buffer: valid until the
// next document.
bool read(Value &value, std::string_view &out, FieldFailure &failure);
bool read(Value &value, QString &out, FieldFailure &failure);
bool read(Value &value, qint64 &out, FieldFailure &failure);
bool read(Value &value, bool &out, FieldFailure &failure);
bool read(Value &value, QList<qint64> &out, FieldFailure &failure);
// A timestamp text, read in every form Postgres prints.
bool read(Value &value, QDateTime &out, FieldFailure &failure);
template <HasColumns Relation>
bool read(Value &value, Relation &out, FieldFailure &failure);

template <typename T>
bool read(Value &value, std::optional<T> &out, FieldFailure &failure)
{
    bool isNull = false;
    if (const auto error = value.is_null().get(isNull)) {
        failure.problem = invalidJson(error);
        return false;
    }
    if (isNull) {
        out.reset();
        return true;
    }
    // Read in place; a failure fails the whole object anyway.
    return read(value, out.emplace(), failure);
}

template <typename Record>
struct ColumnTable
{
    using Reader = bool (*)(Value &, Record &, FieldFailure &);
    static constexpr auto &list = Columns<Record>::list;
    static constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(list)>>;
    static_assert(count <= 64, "the required-key mask holds 64 columns");
    using Matcher = bool (*)(const char *raw);
    // Raw keys are compared in whole words, which may reach up to a word past
    // the key's closing quote: still within simdjson's padding.
    static_assert(std::apply(
        [](const auto &...c) { return ((c.key.size() + 1 + 8 <= simdjson::SIMDJSON_PADDING) && ...); }, list));
    static_assert(std::endian::native == std::endian::little, "keys are compared as little-endian words");

    template <std::size_t I>
    static bool readColumn(Value &value, Record &record, FieldFailure &failure)
    {
        return read(value, record.*(std::get<I>(list).member), failure);
    }

    // Whether the raw text of a key (after its opening quote) is column I's key
    // followed by the closing quote, compared a word at a time against
    // constants: every key of every row goes through here.
    template <std::size_t I>
    static bool matchColumn(const char *raw)
    {
        constexpr std::string_view key = std::get<I>(list).key;
        constexpr std::size_t length = key.size() + 1;
        constexpr std::size_t words = (length + 7) / 8;
        constexpr auto expected = [=] {
            std::array<std::uint64_t, words> result{};
            for (std::size_t i = 0; i < length; ++i)
                result[i / 8] |= std::uint64_t(std::uint8_t(i < key.size() ? key[i] : '"')) << (8 * (i % 8));
            return result;
        }();
        for (std::size_t word = 0; word < words; ++word) {
            std::uint64_t chunk;
            std::memcpy(&chunk, raw + 8 * word, 8);
            const std::size_t bytes = std::min<std::size_t>(8, length - 8 * word);
            const std::uint64_t mask = bytes == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * bytes)) - 1;
            if ((chunk & mask) != expected[word])
                return false;
        }
        return true;
    }

    template <std::size_t... I>
    static constexpr auto makeKeys(std::index_sequence<I...>)
    {
        return std::array<std::string_view, count>{std::get<I>(list).key...};
    }
    template <std::size_t... I>
    static constexpr auto makeReaders(std::index_sequence<I...>)
    {
        return std::array<Reader, count>{&readColumn<I>...};
    }
    template <std::size_t... I>
    static constexpr auto makeMatchers(std::index_sequence<I...>)
    {
        return std::array<Matcher, count>{&matchColumn<I>...};
    }
    template <std::size_t... I>
    static constexpr std::uint64_t makeRequired(std::index_sequence<I...>)
    {
        return ((IsOptional<std::remove_cvref_t<decltype(std::declval<Record &>().*(std::get<I>(list).member))>>::value
                     ? std::uint64_t(0)
                     : std::uint64_t(1) << I)
                | ... | std::uint64_t(0));
    }

    static constexpr auto keys = makeKeys(std::make_index_sequence<count>{});
    static constexpr auto readers = makeReaders(std::make_index_sequence<count>{});
    static constexpr auto matchers = makeMatchers(std::make_index_sequence<count>{});
    static constexpr std::uint64_t required = makeRequired(std::make_index_sequence<count>{});
};

// The index of the column whose key field carries, or count for a key the
// record does not list. Keys are compared as they stand in the text, which is
// exact for the plain keys of our tables; a key written with escapes is
// unescaped before the second look.
template <typename Record>
std::size_t findColumn(simdjson::ondemand::field &field, std::size_t first)
{
    using Table = ColumnTable<Record>;
    const char *rawKey = field.key().raw();
    for (std::size_t step = 0; step < Table::count; ++step) {
        const std::size_t index = first + step < Table::count ? first + step : first + step - Table::count;
        if (Table::matchers[index](rawKey))
            return index;
    }
    std::string_view key;
    if (field.unescaped_key().get(key) != simdjson::SUCCESS)
        return Table::count;
    for (std::size_t index = 0; index < Table::count; ++index) {
        if (Table::keys[index] == key)
            return index;
    }
    return Table::count;
}

// Reads one JSON object into record. Rows usually carry their columns in table
// order, so the search for a key starts after the previous key's column.
template <typename Record>
bool decodeObject(simdjson::ondemand::object &object, Record &record, FieldFailure &failure)
{
    using Table = ColumnTable<Record>;
    std::uint64_t seen = 0;
    std::size_t next = 0;
    for (auto fieldResult : object) {
        if (const auto error = fieldResult.error()) {
            failure.problem = invalidJson(error);
            return false;
        }
        // Used in place: copying a field out of its result costs a stall for
        // every key of every row.
        simdjson::ondemand::field &&field = std::move(fieldResult).value_unsafe();
        const std::size_t index = findColumn<Record>(field, next);
        if (index == Table::count)
            continue;
        if (!Table::readers[index](field.value(), record, failure)) {
            const QString name = QString::fromUtf8(Table::keys[index].data(), qsizetype(Table::keys[index].size()));
            failure.key = failure.key.isEmpty() ? name : name + u'.' + failure.key;
            return false;
        }
        seen |= std::uint64_t(1) << index;
        next = index + 1;
    }
    const std::uint64_t missing = Table::required & ~seen;
    if (missing != 0) {
        for (std::size_t index = 0; index < Table::count; ++index) {
            if (missing & (std::uint64_t(1) << index)) {
                failure.key = QString::fromUtf8(Table::keys[index].data(), qsizetype(Table::keys[index].size()));
                failure.problem = QStringLiteral("is missing");
                return false;
            }
        }
    }
    return true;
}

template <HasColumns Relation>
bool read(Value &value, Relation &out, FieldFailure &failure)
{
    auto objectResult = value.get_object();
    if (const auto error = objectResult.error())
        return typeFailure(value, error, simdjson::ondemand::json_type::object, "an object", failure);
    simdjson::ondemand::object &&object = std::move(objectResult).value_unsafe();
    out = Relation{};
    return decodeObject(object, out, failure);
}

// The thread's parser over json, padded as simdjson needs.
simdjson::error_code openDocument(const QByteArray &json, simdjson::ondemand::document &document);
// Whether the whole text was read: nothing may follow the root value.
bool atEnd(simdjson::ondemand::document &document);
// About how many rows a list holds, judged by the size of its first row, which
// has just been read from rowsStart on; 0 when that cannot be told.
qsizetype estimatedRows(const QByteArray &json, const char *rowsStart, simdjson::ondemand::document &document);
// Why a response or row is not of the JSON shape what: "is not <what>", or the
// parser's error.
QString shapeProblem(simdjson::error_code error, const char *what);
DecodingError documentError(const QString &problem);
DecodingError rowError(qsizetype row, const FieldFailure &failure);

inline void write(QJsonObject &object, QLatin1String key, const QString &value)
{
    object.insert(key, value);
}
inline void write(QJsonObject &object, QLatin1String key, qint64 value)
{
    object.insert(key, QJsonValue(value));
}
inline void write(QJsonObject &object, QLatin1String key, bool value)
{
    object.insert(key, value);
}
void write(QJsonObject &object, QLatin1String key, const QList<qint64> &value);

template <typename T>
void write(QJsonObject &object, QLatin1String key, const std::optional<T> &value)
{
    if (value)
        write(object, key, *value);
}

template <typename T>
void write(QJsonObject &object, QLatin1String key, const FieldEdit<T> &edit)
{
    if (edit.isClear())
        object.insert(key, QJsonValue::Null);
    else
        write(object, key, edit.toOptional());
}

} // namespace RowCodecDetail

template <typename Record>
std::optional<DecodingError> decodeRowsInto(const QByteArray &json, RowSink<Record> &sink)
{
    using namespace RowCodecDetail;
    simdjson::ondemand::document document;
    if (const auto error = openDocument(json, document))
        return documentError(invalidJson(error));
    simdjson::ondemand::array rows;
    if (const auto error = document.get_array().get(rows))
        return documentError(shapeProblem(error, "a JSON array"));
    const char *rowsStart = nullptr;
    if (document.current_location().get(rowsStart) != simdjson::SUCCESS)
        rowsStart = nullptr;
    qsizetype index = 0;
    for (auto rowResult : rows) {
        FieldFailure failure;
        auto objectResult = rowResult.get_object();
        if (const auto error = objectResult.error()) {
            failure.problem = shapeProblem(error, "a JSON object");
            return rowError(index, failure);
        }
        simdjson::ondemand::object &&object = std::move(objectResult).value_unsafe();
        Record record{};
        if (!decodeObject(object, record, failure))
            return rowError(index, failure);
        if (index == 0)
            sink.expect(estimatedRows(json, rowsStart, document));
        sink.take(std::move(record));
        ++index;
    }
    if (!atEnd(document))
        return documentError(QStringLiteral("has text after the JSON array"));
    return std::nullopt;
}

template <typename Record>
Decoded<Record> decodeRow(const QByteArray &json)
{
    using namespace RowCodecDetail;
    simdjson::ondemand::document document;
    if (const auto error = openDocument(json, document))
        return documentError(invalidJson(error));
    simdjson::ondemand::object object;
    if (const auto error = document.get_object().get(object))
        return documentError(shapeProblem(error, "a JSON object"));
    Record record{};
    FieldFailure failure;
    if (!decodeObject(object, record, failure))
        return rowError(-1, failure);
    if (!atEnd(document))
        return documentError(QStringLiteral("has text after the JSON object"));
    return record;
}

template <typename Payload>
QJsonObject encodePayload(const Payload &payload)
{
    QJsonObject object;
    std::apply(
        [&](const auto &...column) {
            (RowCodecDetail::write(object, QLatin1String(column.key.data(), qsizetype(column.key.size())),
                                   payload.*(column.member)),
             ...);
        },
        Columns<Payload>::list);
    return object;
}

// Instantiates the codec of one record or payload in its .cpp file.
#define WENU_ROW_RECORD(Record)                                                                                        \
    template std::optional<DecodingError> decodeRowsInto<Record>(const QByteArray &, RowSink<Record> &);               \
    template Decoded<Record> decodeRow<Record>(const QByteArray &);
// Instantiates the list decoder of a record whose texts are views into the
// parser's buffer: its rows are only valid inside RowSink::take().
#define WENU_ROW_VIEW(...)                                                                                             \
    template std::optional<DecodingError> decodeRowsInto<__VA_ARGS__>(const QByteArray &, RowSink<__VA_ARGS__> &);
#define WENU_ROW_PAYLOAD(Payload) template QJsonObject encodePayload<Payload>(const Payload &);

} // namespace wenu
