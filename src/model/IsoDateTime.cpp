#include "model/IsoDateTime.h"

namespace wenu {

namespace {

constexpr qint64 msecsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm):
// the instant is computed directly, without building a QDate and a QTime, since
// a reload reads two timestamps for each of thousands of rows.
constexpr qint64 daysFromCivil(int year, int month, int day)
{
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

char16_t unit(QChar c)
{
    return c.unicode();
}

// A UTF-8 byte above 0x7f never equals an ASCII character we look for.
char16_t unit(char c)
{
    return static_cast<unsigned char>(c);
}

// Reads UTF-16 units or UTF-8 bytes alike: the accepted forms are pure ASCII.
// The fixed-width parts are read at fixed positions without a bounds check
// each; a reload reads a timestamp and a date for each of thousands of rows.
template <typename Char>
class Reader
{
public:
    Reader(const Char *begin, const Char *end)
        : m_text(begin)
        , m_size(end - begin)
    { }

    qsizetype size() const { return m_size; }
    bool is(qsizetype at, char16_t c) const { return at < m_size && unit(m_text[at]) == c; }

    // Exactly count decimal digits from at, which the caller has checked lie within the text.
    bool digits(qsizetype at, int count, int &value) const
    {
        int result = 0;
        for (int i = 0; i < count; ++i) {
            const unsigned digit = unsigned(unit(m_text[at + i])) - u'0';
            if (digit > 9)
                return false;
            result = result * 10 + int(digit);
        }
        value = result;
        return true;
    }

    // "yyyy-MM-dd" at the start, a day of the proleptic Gregorian calendar.
    bool date(int &year, int &month, int &day) const
    {
        return m_size >= 10 && is(4, u'-') && is(7, u'-') && digits(0, 4, year) && digits(5, 2, month)
            && digits(8, 2, day) && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
    }

    // From at: one to nine fraction digits, kept to the millisecond (the rest is
    // dropped, never rounded up, so a value never moves into the next second).
    bool fraction(qsizetype &at, int &millis) const
    {
        const qsizetype first = at;
        int result = 0;
        int digit = 0;
        while (at < m_size && digits(at, 1, digit)) {
            if (at - first < 3)
                result = result * 10 + digit;
            ++at;
        }
        const qsizetype count = at - first;
        if (count == 0 || count > 9)
            return false;
        for (qsizetype i = count; i < 3; ++i)
            result *= 10;
        millis = result;
        return true;
    }

    // From at to the end: "Z", "±hh", "±hhmm", "±hh:mm" or "±hh:mm:ss" (Postgres
    // prints seconds in the offsets of historic local mean times), in seconds east of UTC.
    bool offset(qsizetype at, int &offsetSeconds) const
    {
        const qsizetype rest = m_size - at;
        if (rest == 1 && (is(at, u'Z') || is(at, u'z'))) {
            offsetSeconds = 0;
            return true;
        }
        if (!is(at, u'+') && !is(at, u'-'))
            return false;
        int hours = 0, minutes = 0, seconds = 0;
        bool ok = false;
        switch (rest) {
        case 3: // ±hh
            ok = digits(at + 1, 2, hours);
            break;
        case 5: // ±hhmm
            ok = digits(at + 1, 2, hours) && digits(at + 3, 2, minutes);
            break;
        case 6: // ±hh:mm
            ok = digits(at + 1, 2, hours) && is(at + 3, u':') && digits(at + 4, 2, minutes);
            break;
        case 9: // ±hh:mm:ss
            ok = digits(at + 1, 2, hours) && is(at + 3, u':') && digits(at + 4, 2, minutes) && is(at + 6, u':')
                && digits(at + 7, 2, seconds);
            break;
        }
        if (!ok || hours > 23 || minutes > 59 || seconds > 59)
            return false;
        offsetSeconds = (is(at, u'-') ? -1 : 1) * (hours * 3600 + minutes * 60 + seconds);
        return true;
    }

private:
    const Char *m_text;
    qsizetype m_size;
};

template <typename Char>
std::optional<QDate> parseDate(const Char *begin, const Char *end)
{
    const Reader<Char> in(begin, end);
    int year, month, day;
    if (in.size() != 10 || !in.date(year, month, day))
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

template <typename Char>
std::optional<QDateTime> parse(const Char *begin, const Char *end)
{
    // "yyyy-MM-ddThh:mm:ss" and at least an offset "Z".
    const Reader<Char> in(begin, end);
    int year, month, day, hour, minute, second;
    if (in.size() < 20 || !in.date(year, month, day) || !(in.is(10, u'T') || in.is(10, u't') || in.is(10, u' '))
        || !in.digits(11, 2, hour) || !in.is(13, u':') || !in.digits(14, 2, minute) || !in.is(16, u':')
        || !in.digits(17, 2, second) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    qsizetype at = 19;
    int millis = 0;
    if (in.is(at, u'.') && !in.fraction(++at, millis))
        return std::nullopt;
    int offsetSeconds = 0;
    if (!in.offset(at, offsetSeconds))
        return std::nullopt;

    const qint64 secondsOfDay = qint64(hour) * 3600 + minute * 60 + second - offsetSeconds;
    return QDateTime::fromMSecsSinceEpoch(daysFromCivil(year, month, day) * msecsPerDay + secondsOfDay * 1000 + millis,
                                          Qt::UTC);
}

} // namespace

QString isoDateTimeText(const QDateTime &dateTime)
{
    return dateTime.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> parseIsoDateTime(QStringView text)
{
    return parse(text.data(), text.data() + text.size());
}

std::optional<QDateTime> parseIsoDateTime(std::string_view text)
{
    return parse(text.data(), text.data() + text.size());
}

std::optional<QDate> parseIsoDate(QStringView text)
{
    return parseDate(text.data(), text.data() + text.size());
}

std::optional<QDate> parseIsoDate(std::string_view text)
{
    return parseDate(text.data(), text.data() + text.size());
}

} // namespace wenu
