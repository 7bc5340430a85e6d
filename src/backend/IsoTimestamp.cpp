/*
 * Parses timestamps with one template for UTF-8 bytes and UTF-16 units, so both parse() overloads
 * follow the same grammar. A Cursor walks the text once from left to right, and the fields are
 * range-checked before they are combined into milliseconds since the epoch and wrapped in a UTC
 * QDateTime. A syntax or range failure gives nullopt. Writing is left to Qt.
 */
#include "IsoTimestamp.h"

namespace {

constexpr qint64 msecsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr qint64 daysFromCivil(int year, int month, int day)
{
    // Years are counted from March, so a leap day comes last and dayOfYear needs no leap case. For
    // 2026-03-01, era is 5, yearOfEra 26, dayOfYear 0 and dayOfEra 9496, which gives 730485 + 9496
    // - 719468 = 20513.
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

constexpr int daysInMonth(int year, int month)
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// A cursor over ASCII-compatible code units (UTF-8 bytes or UTF-16 units).
template <typename Char>
class Cursor
{
public:
    Cursor(const Char *begin, const Char *end) : m_pos(begin), m_end(end) {}

    bool atEnd() const { return m_pos == m_end; }
    // The 0 at the end matches no digit or separator, so take() and isDigit() fail there without a
    // bounds check of their own.
    char16_t peek() const { return atEnd() ? 0 : char16_t(*m_pos); }
    void skip() { ++m_pos; }

    bool take(char16_t c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    // Exactly count decimal digits.
    bool digits(int count, int &value)
    {
        // On failure neither the cursor nor value changes.
        if (m_end - m_pos < count)
            return false;
        int result = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = char16_t(m_pos[i]);
            if (c < u'0' || c > u'9')
                return false;
            result = result * 10 + (c - u'0');
        }
        m_pos += count;
        value = result;
        return true;
    }

    static bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

private:
    const Char *m_pos;
    const Char *m_end;
};

template <typename Char>
std::optional<qint64> parseMSecsSinceEpoch(const Char *begin, const Char *end)
{
    Cursor<Char> in(begin, end);
    int year, month, day, hour, minute, second;
    if (!in.digits(4, year) || !in.take(u'-') || !in.digits(2, month) || !in.take(u'-')
        || !in.digits(2, day))
        return std::nullopt;
    if (!in.take(u'T') && !in.take(u't') && !in.take(u' '))
        return std::nullopt;
    if (!in.digits(2, hour) || !in.take(u':') || !in.digits(2, minute) || !in.take(u':')
        || !in.digits(2, second))
        return std::nullopt;
    // The month is checked first, as daysInMonth() indexes its table with it. A leap second,
    // written as 60, is rejected.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23
        || minute > 59 || second > 59)
        return std::nullopt;

    int millis = 0;
    if (in.take(u'.')) {
        int count = 0;
        while (Cursor<Char>::isDigit(in.peek())) {
            if (count < 3)
                millis = millis * 10 + (in.peek() - u'0');
            ++count;
            in.skip();
        }
        if (count == 0 || count > 9)
            return std::nullopt;
        // Scales short fractions up to milliseconds: ".5" reads as 5 and becomes 500, while
        // ".123456" has already stopped at 123.
        for (int i = count; i < 3; ++i)
            millis *= 10;
    }

    int offsetSeconds = 0;
    if (!in.take(u'Z') && !in.take(u'z')) {
        const char16_t sign = in.peek();
        if (sign != u'+' && sign != u'-')
            return std::nullopt;
        in.skip();
        int offsetHours = 0, offsetMinutes = 0, offsetSecs = 0;
        if (!in.digits(2, offsetHours))
            return std::nullopt;
        if (in.take(u':')) {
            if (!in.digits(2, offsetMinutes))
                return std::nullopt;
            // Without a second colon offsetSecs stays 0, so "+05:30" gives 19800 seconds.
            if (in.take(u':') && !in.digits(2, offsetSecs))
                return std::nullopt;
        }
        if (offsetHours > 23 || offsetMinutes > 59 || offsetSecs > 59)
            return std::nullopt;
        offsetSeconds = offsetHours * 3600 + offsetMinutes * 60 + offsetSecs;
        if (sign == u'-')
            offsetSeconds = -offsetSeconds;
    }
    // Text left over after the offset fails the whole parse.
    if (!in.atEnd())
        return std::nullopt;

    // Local time is UTC plus the offset, hence the subtraction. The result may be negative or
    // exceed a day: 01:00 at "+02" gives -3600, which lands on the previous day in the sum below.
    const qint64 secondsOfDay = qint64(hour) * 3600 + minute * 60 + second - offsetSeconds;
    return daysFromCivil(year, month, day) * msecsPerDay + secondsOfDay * 1000 + millis;
}

std::optional<QDateTime> toDateTime(std::optional<qint64> msecs)
{
    if (!msecs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
}

} // namespace

std::optional<QDateTime> IsoTimestamp::parse(QStringView text)
{
    return toDateTime(parseMSecsSinceEpoch(text.utf16(), text.utf16() + text.size()));
}

std::optional<QDateTime> IsoTimestamp::parse(std::string_view utf8)
{
    return toDateTime(parseMSecsSinceEpoch(utf8.data(), utf8.data() + utf8.size()));
}

QString IsoTimestamp::format(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    return instant.toUTC().toString(Qt::ISODateWithMs);
}
