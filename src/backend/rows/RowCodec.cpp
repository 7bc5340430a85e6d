/*
 * Opens response bodies with simdjson's on-demand parser, reads single JSON values into C++ types
 * and words what went wrong. decodeRowsInto and decodeRow start with openDocument, then walk the
 * objects, where each listed key reaches the read overload of its field's type. A failing read
 * returns false and leaves its reason in a FieldFailure, which rowError turns into the final
 * message. The parser and the padded buffer belong to the thread, so a view read from one document
 * is valid only until the next is opened.
 */
#include "backend/rows/RowCodecDetail.h"

#include "model/IsoDateTime.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace wenu {

namespace RowCodecDetail {

namespace {

// One parser per thread, reused so a reload does not reallocate its buffers;
// likewise the padded copy of a response whose buffer lacks simdjson's padding.
simdjson::ondemand::parser &threadParser()
{
    thread_local simdjson::ondemand::parser parser;
    return parser;
}

std::vector<char> &threadPaddedBuffer()
{
    thread_local std::vector<char> buffer;
    return buffer;
}

static_assert(std::size_t(rowDecoderPadding) >= simdjson::SIMDJSON_PADDING,
              "a response body must arrive with the padding the decoder needs to parse it in place");

// Problem texts are predicates without a subject: the callers put "it", a key or "has an element
// that" in front of them.
const QString notWholeNumber = QStringLiteral("is not a whole number in the 64-bit range");

} // namespace

QString invalidJson(simdjson::error_code error)
{
    return QStringLiteral("is not valid JSON (%1)").arg(QString::fromUtf8(simdjson::error_message(error)));
}

bool typeFailure(Value &value, simdjson::error_code error, simdjson::ondemand::json_type wanted, const char *what,
                 FieldFailure &failure)
{
    simdjson::ondemand::json_type actual;
    // A value that already has the wanted type is broken further in, so the parser's own error
    // says more than "is not ...".
    if (error != simdjson::INCORRECT_TYPE || value.type().get(actual) != simdjson::SUCCESS || actual == wanted)
        failure.problem = invalidJson(error);
    else if (actual == simdjson::ondemand::json_type::null)
        failure.problem = QStringLiteral("is null");
    else
        failure.problem = QStringLiteral("is not %1").arg(QLatin1String(what));
    return false;
}

namespace {

// The text between a string token's quotes when it holds no escape, else
// nothing. The token may carry the whitespace that follows it.
std::optional<std::string_view> plainString(std::string_view token)
{
    if (token.empty() || token.front() != '"' || token.find('\\') != std::string_view::npos)
        return std::nullopt;
    // For the token "ab" with one blank after it, close is 3 and substr(1, 2) gives ab. A close of
    // 0 means the opening quote is the only one.
    const std::size_t close = token.find_last_not_of(" \t\n\r");
    if (close == 0 || close == std::string_view::npos || token[close] != '"')
        return std::nullopt;
    return token.substr(1, close - 1);
}

} // namespace

bool read(Value &value, std::string_view &out, FieldFailure &failure)
{
    // Most texts hold no escape: read where they stand in the body, they spare
    // the parser's string buffer a copy of every text of a large reply.
    if (const std::optional<std::string_view> plain = plainString(value.raw_json_token())) {
        // raw is not used, but getting it consumes the value, so that the iteration can go on
        // behind it.
        simdjson::ondemand::raw_json_string raw;
        if (value.get_raw_json_string().get(raw) == simdjson::SUCCESS) {
            out = *plain;
            return true;
        }
    }
    if (const auto error = value.get_string().get(out))
        return typeFailure(value, error, simdjson::ondemand::json_type::string, "a string", failure);
    return true;
}

bool read(Value &value, QString &out, FieldFailure &failure)
{
    std::string_view text;
    if (!read(value, text, failure))
        return false;
    // fromUtf8 copies the text, so the QString outlives the body and the parser's buffer.
    out = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return true;
}

bool read(Value &value, qint64 &out, FieldFailure &failure)
{
    // Nearly every number is a plain integer; anything else takes the long way.
    int64_t plain = 0;
    // A failed get_int64 does not consume the value, which can therefore be examined again below.
    if (value.get_int64().get(plain) == simdjson::SUCCESS) {
        out = plain;
        return true;
    }
    simdjson::ondemand::json_type type;
    if (value.type().get(type) == simdjson::SUCCESS && type != simdjson::ondemand::json_type::number)
        return typeFailure(value, simdjson::INCORRECT_TYPE, simdjson::ondemand::json_type::number, "a number", failure);
    simdjson::ondemand::number number;
    // An integer above the signed range, such as 9223372036854775808, is no double and ends as
    // notWholeNumber.
    if (value.get_number().get(number) == simdjson::SUCCESS && number.is_double()) {
        // A whole value written with a fraction or an exponent (5.0, 1e3) still fits.
        const double d = number.get_double();
        // The upper bound is exclusive because 2^63 is exact as a double but does not fit a
        // qint64, and converting it would be undefined. 1e3 passes as 1000, while 5.5 fails the
        // trunc test.
        if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            out = qint64(d);
            return true;
        }
    }
    failure.problem = notWholeNumber;
    return false;
}

bool read(Value &value, bool &out, FieldFailure &failure)
{
    if (const auto error = value.get_bool().get(out))
        return typeFailure(value, error, simdjson::ondemand::json_type::boolean, "a boolean", failure);
    return true;
}

bool read(Value &value, QList<qint64> &out, FieldFailure &failure)
{
    simdjson::ondemand::array array;
    if (const auto error = value.get_array().get(array))
        return typeFailure(value, error, simdjson::ondemand::json_type::array, "an array", failure);
    // A key that occurs twice in one object is read twice; without this the second list would be
    // added to the first.
    out.clear();
    for (auto elementResult : array) {
        Value element;
        if (const auto error = std::move(elementResult).get(element)) {
            failure.problem = invalidJson(error);
            return false;
        }
        qint64 number = 0;
        if (!read(element, number, failure)) {
            // Wraps the element's own problem, as in "has an element that is null".
            failure.problem = QStringLiteral("has an element that %1").arg(failure.problem);
            return false;
        }
        out.push_back(number);
    }
    return true;
}

bool read(Value &value, QDateTime &out, FieldFailure &failure)
{
    std::string_view text;
    if (!read(value, text, failure))
        return false;
    std::optional<QDateTime> instant = parseIsoDateTime(text);
    if (!instant) {
        failure.problem = QStringLiteral("is not an ISO-8601 timestamp");
        return false;
    }
    out = *std::move(instant);
    return true;
}

void write(QJsonObject &object, QLatin1String key, const QList<qint64> &value)
{
    QJsonArray array;
    // An empty list still writes its key, with [] as the value.
    for (const qint64 number : value)
        array.append(QJsonValue(number));
    object.insert(key, array);
}

simdjson::error_code openDocument(const QByteArray &json, simdjson::ondemand::document &document)
{
    const auto size = std::size_t(json.size());
    // Parsing in place needs the padding as spare capacity in json itself, and json must then stay
    // alive and unchanged while the document is read. With a padding of 64, a body of 1000 bytes
    // needs a capacity of 1064.
    if (std::size_t(json.capacity()) >= size + simdjson::SIMDJSON_PADDING)
        return threadParser().iterate(json.constData(), size, std::size_t(json.capacity())).get(document);
    std::vector<char> &buffer = threadPaddedBuffer();
    // The buffer only grows. Bytes past size may be left from an earlier body, which does no harm:
    // the padding must be readable, its content does not matter.
    if (buffer.size() < size + simdjson::SIMDJSON_PADDING)
        buffer.resize(size + simdjson::SIMDJSON_PADDING);
    std::memcpy(buffer.data(), json.constData(), size);
    return threadParser().iterate(buffer.data(), size, buffer.size()).get(document);
}

bool atEnd(simdjson::ondemand::document &document)
{
    // simdjson reports OUT_OF_BOUNDS once no token is left, so this means something only after the
    // root value has been read to its end.
    return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

qsizetype estimatedRows(const QByteArray &json, const char *rowsStart, simdjson::ondemand::document &document)
{
    const char *rowEnd = nullptr;
    // Both pointers lie in the text being parsed, be it json or the padded copy, so json serves
    // for its size alone. The last test also keeps the divisor above zero. A body of 10000 bytes
    // whose first row takes 200 gives 50.
    if (!rowsStart || document.current_location().get(rowEnd) != simdjson::SUCCESS || rowEnd <= rowsStart)
        return 0;
    return json.size() / qsizetype(rowEnd - rowsStart);
}

QString shapeProblem(simdjson::error_code error, const char *what)
{
    return error == simdjson::INCORRECT_TYPE ? QStringLiteral("is not %1").arg(QLatin1String(what))
                                             : invalidJson(error);
}

DecodingError documentError(const QString &problem)
{
    return {QStringLiteral("Could not decode the response: it %1").arg(problem), -1, {}};
}

DecodingError rowError(qsizetype row, const FieldFailure &failure)
{
    // decodeRow passes -1, having no row number; in a list, rows count from 0.
    const QString where = row < 0 ? QStringLiteral("the row") : QStringLiteral("row %1").arg(row);
    const QString what = failure.key.isEmpty() ? QStringLiteral("it %1").arg(failure.problem)
                                               : QStringLiteral("key \"%1\" %2").arg(failure.key, failure.problem);
    // Both texts go into one arg call, so a percent sign within a key or problem is not taken for
    // a placeholder.
    return {QStringLiteral("Could not decode %1: %2").arg(where, what), row, failure.key};
}

} // namespace RowCodecDetail

} // namespace wenu
