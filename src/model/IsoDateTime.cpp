#include "IsoDateTime.h"

#include <QDate>
#include <QTime>

namespace {

// Works on UTF-16 and UTF-8 text alike: the accepted form is pure ASCII.
template <typename Text>
class Scanner
{
public:
    explicit Scanner(Text text) : m_text(text) {}

    bool atEnd() const { return m_pos >= qsizetype(m_text.size()); }
    char32_t peek() const { return atEnd() ? 0 : code(m_text[m_pos]); }
    bool take(char32_t c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    static bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
    // Exactly `count` decimal digits.
    std::optional<int> digits(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!isDigit(peek()))
                return std::nullopt;
            value = value * 10 + int(peek() - '0');
            ++m_pos;
        }
        return value;
    }
    // One to nine fraction digits, kept to the millisecond (the rest is dropped, never rounded
    // up, so a value never moves into the next second).
    std::optional<int> fractionMilliseconds()
    {
        int count = 0;
        int millis = 0;
        while (isDigit(peek())) {
            if (count < 3)
                millis = millis * 10 + int(peek() - '0');
            ++count;
            ++m_pos;
        }
        if (count == 0 || count > 9)
            return std::nullopt;
        for (int i = count; i < 3; ++i)
            millis *= 10;
        return millis;
    }

private:
    static char32_t code(QChar c) { return c.unicode(); }
    // A UTF-8 byte above 0x7f never equals an ASCII character we look for.
    static char32_t code(char c) { return static_cast<unsigned char>(c); }

    Text m_text;
    qsizetype m_pos = 0;
};

template <typename Text>
std::optional<QDateTime> parse(Text text)
{
    Scanner<Text> s(text);
    const auto year = s.digits(4);
    if (!year || !s.take('-'))
        return std::nullopt;
    const auto month = s.digits(2);
    if (!month || !s.take('-'))
        return std::nullopt;
    const auto day = s.digits(2);
    if (!day || !(s.take('T') || s.take(' ')))
        return std::nullopt;
    const auto hour = s.digits(2);
    if (!hour || !s.take(':'))
        return std::nullopt;
    const auto minute = s.digits(2);
    if (!minute || !s.take(':'))
        return std::nullopt;
    const auto second = s.digits(2);
    if (!second)
        return std::nullopt;
    int millis = 0;
    if (s.take('.')) {
        const auto fraction = s.fractionMilliseconds();
        if (!fraction)
            return std::nullopt;
        millis = *fraction;
    }

    int offsetSeconds = 0;
    if (!s.take('Z')) {
        int sign = 0;
        if (s.take('+'))
            sign = 1;
        else if (s.take('-'))
            sign = -1;
        else
            return std::nullopt;
        const auto offsetHours = s.digits(2);
        if (!offsetHours)
            return std::nullopt;
        int offsetMinutes = 0;
        int offsetExtraSeconds = 0;
        if (!s.atEnd()) {
            const bool extended = s.take(':');
            const auto minutes = s.digits(2);
            if (!minutes || *minutes > 59)
                return std::nullopt;
            offsetMinutes = *minutes;
            // Postgres prints seconds in the offsets of historic local mean times.
            if (extended && s.take(':')) {
                const auto seconds = s.digits(2);
                if (!seconds || *seconds > 59)
                    return std::nullopt;
                offsetExtraSeconds = *seconds;
            }
        }
        offsetSeconds = sign * (*offsetHours * 3600 + offsetMinutes * 60 + offsetExtraSeconds);
    }
    if (!s.atEnd())
        return std::nullopt;

    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second, millis);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

} // namespace

QString isoDateTimeText(const QDateTime &dateTime)
{
    return dateTime.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> parseIsoDateTime(QStringView text)
{
    return parse(text);
}

std::optional<QDateTime> parseIsoDateTime(std::string_view text)
{
    return parse(text);
}
