/*
 * Parses the query string of a REST request into a RestQuery without looking at the schema.
 * RestQuery::parse splits the raw bytes into parameters, decodes each one and hands its value to
 * the parser for its name; a name with no meaning of its own is read as a column filter. The
 * select, filter and order parsers walk their text with a Cursor, which remembers how far it got,
 * so a failure can be reported with its column. The first failure ends the parse with an empty
 * optional and, if the caller passed an error pointer, a filled RestError.
 */
#include "devstack/rest/RestQuery.h"

#include "devstack/core/RequestText.h"

#include <algorithm>
#include <functional>

namespace wenu::devstack {

namespace {

// Fixed bounds on what one request may ask for, so that no query string can
// exhaust the stack or the memory of the parser and the statement builder.
constexpr int maximumSelectDepth = 16;
// Counted over the whole select tree, embedded lists included, not per list.
constexpr qsizetype maximumSelectItems = 1000;
constexpr qsizetype maximumListMembers = 10000;
constexpr qsizetype maximumOrderTerms = 100;
constexpr qsizetype maximumFilters = 200;
// In UTF-16 units of the decoded value, as QString::size() counts them.
constexpr qsizetype maximumValueLength = 65536;

// Answered as a 400 like other parse errors; what names the parameter and the bound, while details
// stay the same for each limit.
RestError tooLarge(const QString &what)
{
    return RestError::parse(QStringLiteral("\"failed to parse %1\"").arg(what),
                            QStringLiteral("the request exceeds the service's limits"));
}

// Reads one parameter grammar left to right; on failure reports the position
// the way the hosted service does ("… (line 1, column N)").
class Cursor
{
public:
    // Keeps a reference to text, not a copy, so the string must outlive the cursor.
    Cursor(const QString &text, QString what)
        : m_text(text)
        , m_what(std::move(what))
    { }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end this gives a null QChar, which equals none of the characters the parsers look
    // for, so callers need no atEnd() check first.
    QChar peek(qsizetype ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar(); }
    bool consume(QChar c)
    {
        if (atEnd() || m_text.at(m_pos) != c)
            return false;
        ++m_pos;
        return true;
    }
    // All or nothing: when the word does not match in full the position stays put, so alternatives
    // can be tried one after another.
    bool consume(QLatin1String word)
    {
        if (!QStringView(m_text).mid(m_pos).startsWith(word))
            return false;
        m_pos += word.size();
        return true;
    }
    void skipBlanks()
    {
        while (!atEnd() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    QString takeWhile(const std::function<bool(QChar)> &accept)
    {
        const qsizetype start = m_pos;
        while (!atEnd() && accept(m_text.at(m_pos)))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }
    QString rest()
    {
        const QString text = m_text.mid(m_pos);
        m_pos = m_text.size();
        return text;
    }

    // "…" with backslash escaping the next character.
    std::optional<QString> quoted()
    {
        if (!consume(QLatin1Char('"')))
            return std::nullopt;
        QString value;
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('"'))
                return value;
            if (c == QLatin1Char('\\')) {
                if (atEnd())
                    break;
                value.append(m_text.at(m_pos++));
            } else {
                value.append(c);
            }
        }
        // Reached when the closing quote is missing or a backslash is the last character; the
        // position is then at the end of the text.
        return std::nullopt;
    }

    // Set once a limit was exceeded; wins over the position message.
    std::optional<RestError> limitError;

    RestError error() const
    {
        if (limitError)
            return *limitError;
        // The position is that of the first unread character, counted from one in the message: the
        // select text "day:date" stops after "day" and reports an unexpected ":" at column 4.
        const QString unexpected = atEnd() ? QStringLiteral("unexpected end of input")
                                           : QStringLiteral("unexpected \"%1\"").arg(m_text.at(m_pos));
        return RestError::parse(
            QStringLiteral("\"failed to parse %1 (%2)\" (line 1, column %3)").arg(m_what, m_text).arg(m_pos + 1),
            unexpected);
    }

private:
    const QString &m_text;
    QString m_what;
    qsizetype m_pos = 0;
};

// Dots, colons, blanks and brackets end an unquoted name, which is how "date.desc" splits into a
// column and a direction.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

std::optional<QString> parseName(Cursor &cursor)
{
    // A quoted name may hold characters that would end a bare one, such as a dot or a comma.
    if (cursor.peek() == QLatin1Char('"'))
        return cursor.quoted();
    const QString name = cursor.takeWhile(isNameChar);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

// Declared ahead because items and lists parse each other: an embedded item holds a list of its
// own.
std::optional<QList<RestSelectItem>> parseSelectList(Cursor &cursor, int depth, qsizetype *count);

std::optional<RestSelectItem> parseSelectItem(Cursor &cursor, int depth, qsizetype *count)
{
    // The counter is shared by all levels of the recursion, so "a(b,c)" costs three items: a, b
    // and c.
    if (++*count > maximumSelectItems) {
        cursor.limitError = tooLarge(QStringLiteral("select parameter: more than %1 items").arg(maximumSelectItems));
        return std::nullopt;
    }
    cursor.skipBlanks();
    if (cursor.consume(QLatin1Char('*')))
        return RestSelectItem{RestSelectItem::Kind::star, QStringLiteral("*"), {}};
    RestSelectItem item;
    auto name = parseName(cursor);
    if (!name)
        return std::nullopt;
    item.name = *name;
    cursor.skipBlanks();
    if (cursor.consume(QLatin1Char('('))) {
        // The top list has depth 0 and each bracket adds one, so 16 nested levels pass and the
        // 17th is refused before the recursion goes deeper.
        if (depth >= maximumSelectDepth) {
            cursor.limitError =
                tooLarge(QStringLiteral("select parameter: embedded deeper than %1 levels").arg(maximumSelectDepth));
            return std::nullopt;
        }
        // The child list stops at the first character it cannot use, which has to be this item's
        // closing bracket. An empty "a()" fails inside it, since a list needs at least one item.
        auto children = parseSelectList(cursor, depth + 1, count);
        if (!children)
            return std::nullopt;
        cursor.skipBlanks();
        if (!cursor.consume(QLatin1Char(')')))
            return std::nullopt;
        item.kind = RestSelectItem::Kind::embed;
        item.children = *children;
    }
    return item;
}

std::optional<QList<RestSelectItem>> parseSelectList(Cursor &cursor, int depth, qsizetype *count)
{
    QList<RestSelectItem> items;
    do {
        auto item = parseSelectItem(cursor, depth, count);
        if (!item)
            return std::nullopt;
        items.append(*item);
        cursor.skipBlanks();
    } while (cursor.consume(QLatin1Char(',')));
    return items;
}

// in.(a,"b,c",d): members split at commas outside double quotes.
std::optional<QStringList> parseInList(Cursor &cursor)
{
    if (!cursor.consume(QLatin1Char('(')))
        return std::nullopt;
    QStringList members;
    // "in.()" is a valid filter with no members; without this branch the loop would read one empty
    // member.
    if (cursor.consume(QLatin1Char(')')))
        return cursor.atEnd() ? std::optional<QStringList>(members) : std::nullopt;
    do {
        if (members.size() >= maximumListMembers) {
            cursor.limitError = tooLarge(QStringLiteral("filter: more than %1 list members").arg(maximumListMembers));
            return std::nullopt;
        }
        if (cursor.peek() == QLatin1Char('"')) {
            auto member = cursor.quoted();
            if (!member)
                return std::nullopt;
            members.append(*member);
        } else {
            // Bare members are kept as they stand, blanks included: "(a, b)" gives "a" and " b".
            members.append(cursor.takeWhile([](QChar c) { return c != QLatin1Char(',') && c != QLatin1Char(')'); }));
        }
    } while (cursor.consume(QLatin1Char(',')));
    // Also catches stray text after a closing quote, as in ("a"x), and anything behind the
    // bracket.
    if (!cursor.consume(QLatin1Char(')')) || !cursor.atEnd())
        return std::nullopt;
    return members;
}

std::optional<qint64> parseCount(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Overflow and non-numbers clear ok. toLongLong would accept a leading plus, so that is
    // refused separately; 0 is valid.
    if (!ok || value < 0 || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return value;
}

// The field is either the decoded parameter name or a fixed phrase, used when the name itself
// could not be decoded.
RestError invalidText(const QString &field)
{
    return RestError::parse(QStringLiteral("\"failed to parse %1\"").arg(field),
                            QStringLiteral("%1 holds a NUL character or text that is not UTF-8").arg(field));
}

} // namespace

bool RestSelectItem::operator==(const RestSelectItem &other) const
{
    // The four-iterator form compares lengths too, and each child is compared by this same
    // operator, down to the leaves.
    return kind == other.kind && name == other.name
        && std::equal(children.cbegin(), children.cend(), other.children.cbegin(), other.children.cend());
}

std::optional<QList<RestSelectItem>> RestQuery::parseSelect(const QString &text, RestError *error)
{
    Cursor cursor(text, QStringLiteral("select parameter"));
    qsizetype count = 0;
    auto items = parseSelectList(cursor, 0, &count);
    cursor.skipBlanks();
    // A list that parsed well can still leave text behind: "a)" reads a and stops at the bracket,
    // so the end is checked as well.
    if (!items || !cursor.atEnd()) {
        if (error)
            *error = cursor.error();
        return std::nullopt;
    }
    return items;
}

std::optional<RestFilter> RestQuery::parseFilter(const QString &column, const QString &text, RestError *error)
{
    // Each prefix includes its dot, which keeps "gt." from matching "gte.5", so the order of the
    // entries does not matter.
    static const QList<std::pair<QLatin1String, RestFilter::Op>> operators{
        {QLatin1String("eq."), RestFilter::Op::eq},   {QLatin1String("neq."), RestFilter::Op::neq},
        {QLatin1String("gte."), RestFilter::Op::gte}, {QLatin1String("gt."), RestFilter::Op::gt},
        {QLatin1String("lte."), RestFilter::Op::lte}, {QLatin1String("lt."), RestFilter::Op::lt},
        {QLatin1String("in."), RestFilter::Op::in},   {QLatin1String("is."), RestFilter::Op::is},
    };
    static const QStringList isValues{QStringLiteral("null"), QStringLiteral("not_null"), QStringLiteral("true"),
                                      QStringLiteral("false"), QStringLiteral("unknown")};

    Cursor cursor(text, QStringLiteral("filter"));
    RestFilter filter;
    filter.column = column;
    bool known = false;
    for (const auto &[prefix, op] : operators) {
        if (cursor.consume(prefix)) {
            filter.op = op;
            known = true;
            break;
        }
    }
    bool ok = known;
    if (ok && filter.op == RestFilter::Op::in) {
        auto members = parseInList(cursor);
        ok = members.has_value();
        if (ok)
            filter.values = *members;
    } else if (ok && filter.op == RestFilter::Op::is) {
        // Lower-casing first lets "is.NULL" through as "null"; an accepted filter therefore holds
        // one of the keywords in isValues.
        const QString keyword = cursor.rest().toLower();
        ok = isValues.contains(keyword);
        filter.values = {keyword};
    } else if (ok) {
        // A comparison takes the rest as it stands: quotes and commas are data here.
        filter.values = {cursor.rest()};
    }
    if (!ok) {
        if (error)
            *error = cursor.error();
        return std::nullopt;
    }
    return filter;
}

std::optional<QList<RestOrderTerm>> RestQuery::parseOrder(const QString &text, RestError *error)
{
    Cursor cursor(text, QStringLiteral("order"));
    QList<RestOrderTerm> terms;
    const auto fail = [&]() -> std::optional<QList<RestOrderTerm>> {
        if (error)
            *error = cursor.error();
        return std::nullopt;
    };
    do {
        // Tested before the term is read, so 100 terms pass and a 101st fails.
        if (terms.size() >= maximumOrderTerms) {
            cursor.limitError = tooLarge(QStringLiteral("order: more than %1 terms").arg(maximumOrderTerms));
            return fail();
        }
        cursor.skipBlanks();
        auto name = parseName(cursor);
        if (!name)
            return fail();
        RestOrderTerm term;
        term.column = *name;
        // Direction comes before the nulls placement and either may be absent:
        // "date.desc.nullslast" and "date.nullsfirst" parse, while "date.nullsfirst.desc" leaves
        // ".desc" unread and fails at the end check.
        if (cursor.consume(QLatin1String(".asc")))
            term.descending = false;
        else if (cursor.consume(QLatin1String(".desc")))
            term.descending = true;
        if (cursor.consume(QLatin1String(".nullsfirst")))
            term.nulls = RestOrderTerm::Nulls::first;
        else if (cursor.consume(QLatin1String(".nullslast")))
            term.nulls = RestOrderTerm::Nulls::last;
        cursor.skipBlanks();
        terms.append(term);
    } while (cursor.consume(QLatin1Char(',')));
    if (!cursor.atEnd())
        return fail();
    return terms;
}

std::optional<QStringList> RestQuery::parseColumns(const QString &text, RestError *error)
{
    QStringList columns;
    // The split ignores quotes, so a quoted name holding a comma breaks apart and its first piece
    // is refused below for the stray quote.
    for (QString name : text.split(QLatin1Char(','))) {
        name = name.trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        if (name.isEmpty() || name.contains(QLatin1Char('"'))) {
            if (error)
                *error = RestError::parse(QStringLiteral("\"failed to parse columns parameter (%1)\"").arg(text));
            return std::nullopt;
        }
        // Repeats are dropped and the first position kept: "b,a,b" gives b, a. PostgreSQL rejects
        // an INSERT that names a column twice.
        if (!columns.contains(name))
            columns.append(name);
    }
    return columns;
}

std::optional<RestQuery> RestQuery::parse(const QByteArray &encodedQuery, RestError *error)
{
    RestQuery query;
    const auto fail = [error](RestError e) -> std::optional<RestQuery> {
        if (error)
            *error = std::move(e);
        return std::nullopt;
    };

    // Splitting happens on the raw bytes, before decoding, so an encoded %26 or %3D inside a value
    // stays data. Empty pieces, as in "a=eq.1&&b=eq.2", are skipped.
    for (const QByteArray &pair : encodedQuery.split('&')) {
        if (pair.isEmpty())
            continue;
        // Only the first equals sign separates; later ones belong to the value. With none, the
        // value is an empty string.
        const qsizetype equals = pair.indexOf('=');
        const auto key = RequestText::decodeComponent(equals < 0 ? pair : pair.left(equals));
        if (!key)
            return fail(invalidText(QStringLiteral("a parameter name")));
        const QString &name = *key;
        const auto decoded =
            equals < 0 ? std::optional<QString>(QString()) : RequestText::decodeComponent(pair.mid(equals + 1));
        if (!decoded)
            return fail(invalidText(name));
        const QString &value = *decoded;
        // Length is checked ahead of the parsers, so none of them runs on a longer value.
        if (value.size() > maximumValueLength)
            return fail(tooLarge(QStringLiteral("%1: longer than %2 characters").arg(name).arg(maximumValueLength)));
        if (query.filters.size() >= maximumFilters)
            return fail(tooLarge(QStringLiteral("filters: more than %1").arg(maximumFilters)));

        if (name == QLatin1String("select")) {
            // The parser fills error itself, so a failure only has to be passed on. A repeated
            // select, like a repeated order, replaces the earlier one.
            auto select = parseSelect(value, error);
            if (!select)
                return std::nullopt;
            query.select = *select;
        } else if (name == QLatin1String("order")) {
            auto order = parseOrder(value, error);
            if (!order)
                return std::nullopt;
            query.order = *order;
        } else if (name == QLatin1String("limit") || name == QLatin1String("offset")) {
            // Both are plain counts with the same rules, so they share one branch and the name
            // picks the field to set.
            const auto count = parseCount(value);
            if (!count)
                return fail(RestError::parse(QStringLiteral("\"failed to parse %1 parameter (%2)\"").arg(name, value)));
            (name == QLatin1String("limit") ? query.limit : query.offset) = count;
        } else if (name == QLatin1String("columns") || name == QLatin1String("on_conflict")) {
            auto columns = parseColumns(value, error);
            if (!columns)
                return std::nullopt;
            (name == QLatin1String("columns") ? query.columns : query.onConflict) = *columns;
        } else if (name == QLatin1String("apikey")) {
            // The gateway's credential, never a filter.
            continue;
        } else {
            // Filters add up instead of replacing each other: "id=gte.1&id=lte.9" yields two on
            // the same column. The name is taken as the caller wrote it, so a misspelt parameter
            // such as "limits=5" lands here and fails for want of an operator.
            auto filter = parseFilter(name, value, error);
            if (!filter)
                return std::nullopt;
            query.filters.append(*filter);
        }
    }
    return query;
}

} // namespace wenu::devstack
