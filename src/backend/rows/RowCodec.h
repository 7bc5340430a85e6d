#pragma once

#include "backend/api/Decoded.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <optional>
#include <type_traits>
#include <utility>

namespace wenu {

// Spare capacity a JSON body needs past its end for the row decoder to parse
// it in place.
inline constexpr qsizetype rowDecoderPadding = 64;

// Strict decoding of backend rows into records and omit-absent encoding of
// payloads. Each record and payload lists its columns next to its definition's
// implementation; the functions exist for those types only.
//
// Decoding: a non-optional field needs its key with a non-null value of its JSON
// type, else the whole response fails; an optional field reads a missing key and
// null alike as absent; keys the record does not list are ignored; integers must
// be whole and fit 64 bits.
//
// Encoding: every non-optional field is written, an optional one only when it
// holds a value; a FieldEdit field is left out to keep, written to set, and
// written as null only to clear.

// Receives the rows of a list response one by one while it is decoded.
template <typename Record>
class RowSink
{
public:
    virtual ~RowSink() = default;
    // About how many rows will come, told once after the first has been read,
    // so that a sink can make room for them at once.
    virtual void expect(qsizetype rows) { Q_UNUSED(rows); }
    virtual void take(Record &&record) = 0;
};

// Decodes a JSON array of rows into sink. On an error the rows already taken
// belong to a failed response and must be dropped.
template <typename Record>
std::optional<DecodingError> decodeRowsInto(const QByteArray &json, RowSink<Record> &sink);

// A JSON array of rows, each row turned into a value by convert as soon as it
// is decoded and appended to values. Only an empty list is given room at once:
// one that holds values grows in place as they come, where making room would
// copy them. On an error, the values appended are to be dropped.
template <typename Record, typename Convert, typename Value>
std::optional<DecodingError> appendDecodedRows(const QByteArray &json, Convert &&convert, QList<Value> &values)
{
    struct Appender final : RowSink<Record>
    {
        Appender(Convert &c, QList<Value> &v)
            : convert(c)
            , values(v)
        { }
        // A little more than the estimate, so that rows a bit longer than the
        // first do not make the whole list move once more.
        void expect(qsizetype rows) override
        {
            if (values.isEmpty())
                values.reserve(rows + rows / 8);
        }
        void take(Record &&record) override { values.push_back(convert(std::move(record))); }
        Convert &convert;
        QList<Value> &values;
    } appender(convert, values);
    return decodeRowsInto<Record>(json, appender);
}

// A JSON array of rows, as a list read returns it, each row turned into a value
// by convert as soon as it is decoded (no list of records in between).
template <typename Record, typename Convert>
auto decodeRows(const QByteArray &json, Convert &&convert) -> Decoded<QList<std::invoke_result_t<Convert &, Record &&>>>
{
    QList<std::invoke_result_t<Convert &, Record &&>> values;
    if (std::optional<DecodingError> error = appendDecodedRows<Record>(json, convert, values))
        return *std::move(error);
    return values;
}

// A JSON array of rows, as a list read returns it.
template <typename Record>
Decoded<QList<Record>> decodeRows(const QByteArray &json)
{
    return decodeRows<Record>(json, [](Record &&record) { return std::move(record); });
}

// A single JSON object, as the single-row form returns it.
template <typename Record>
Decoded<Record> decodeRow(const QByteArray &json);

template <typename Payload>
QJsonObject encodePayload(const Payload &payload);

// The compact JSON text of encodePayload(), as a request body.
template <typename Payload>
QByteArray encodePayloadBody(const Payload &payload)
{
    return QJsonDocument(encodePayload(payload)).toJson(QJsonDocument::Compact);
}

} // namespace wenu
