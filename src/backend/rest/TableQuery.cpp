/*
 * Builds a REST request step by step as plain data and renders it at the end as a URL, headers and
 * a body. The factories fix the method and the chained calls add conditions and options, checking
 * names as they go. A bad argument does not interrupt the chain: it is recorded as the query's
 * problem, which the sender has to check. Filters and sort terms are kept unencoded until
 * encodedQuery() joins them.
 */
#include "backend/rest/TableQuery.h"

#include <QJsonDocument>

namespace wenu {

namespace {

// Accepts ASCII letters, digits and underscores, with no digit in front: "day_2" passes, "2_day"
// does not. url() puts the table name into the path without encoding it and relies on this check.
bool isIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// A column list such as "*, calendar_days(date), projects(name)" travels
// without its blanks. Besides names it may hold '*', embeds in parentheses,
// aliases and hints ("alias:column", "table!inner"); quoted names are not
// needed by any caller and are refused rather than parsed.
std::optional<QString> compactColumns(const QString &columns)
{
    QString compact;
    // Counts the open parentheses. It must not drop below zero on the way, so "a)(b" is refused at
    // its first character after the a, although its parentheses are equal in number.
    int depth = 0;
    for (const QChar ch : columns) {
        if (ch.isSpace())
            continue;
        const char16_t c = ch.unicode();
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '*' || c == ',' || c == ':' || c == '!';
        // The order of the branches matters: depth is lowered only when c is ')', and the last
        // branch has to exempt ')' because plain does not include it.
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return std::nullopt;
        else if (!plain && c != ')')
            return std::nullopt;
        compact += ch;
    }
    if (compact.isEmpty() || depth != 0)
        return std::nullopt;
    return compact;
}

// A member of an in.(…) list: always double-quoted, with '"' and '\' escaped,
// so commas, parentheses and quotes in the value stay part of it.
QString quotedListMember(const QString &value)
{
    // The value a"b becomes "a\"b" with its outer quotes.
    QString quoted = QStringLiteral("\"");
    for (const QChar ch : value) {
        if (ch == u'"' || ch == u'\\')
            quoted += u'\\';
        quoted += ch;
    }
    quoted += u'"';
    return quoted;
}

// Leaves only ASCII letters, digits and - . _ ~ as they are, so the result is pure ASCII and has
// no bare '&', '=' or ','. A comma grows to the three bytes %2C.
QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

} // namespace

TableQuery::TableQuery(Method method, const QString &table)
    : m_method(method)
    , m_table(table)
{
    if (!isIdentifier(table))
        fail(QStringLiteral("Invalid table name: %1").arg(table));
}

TableQuery TableQuery::select(const QString &table, const QString &columns)
{
    TableQuery query(Method::get, table);
    query.m_columns = compactColumns(columns);
    // When the table name was bad as well, that problem is already recorded and stays the reported
    // one.
    if (!query.m_columns)
        query.fail(QStringLiteral("Invalid column list: %1").arg(columns));
    return query;
}

TableQuery TableQuery::insert(const QString &table, const QJsonObject &row)
{
    TableQuery query(Method::post, table);
    query.m_body = QJsonDocument(row).toJson(QJsonDocument::Compact);
    return query;
}

TableQuery TableQuery::insert(const QString &table, const QJsonArray &rows)
{
    TableQuery query(Method::post, table);
    query.m_body = QJsonDocument(rows).toJson(QJsonDocument::Compact);
    return query;
}

// Which rows change is decided by the filters added afterwards; without one the request carries no
// row condition. The same goes for remove().
TableQuery TableQuery::update(const QString &table, const QJsonObject &changes)
{
    TableQuery query(Method::patch, table);
    query.m_body = QJsonDocument(changes).toJson(QJsonDocument::Compact);
    return query;
}

TableQuery TableQuery::remove(const QString &table)
{
    return TableQuery(Method::remove, table);
}

// The operator travels in front of the value, as in user_id=eq.42. The value is added raw here,
// since encoding it now would encode it twice.
TableQuery &TableQuery::eq(const QString &column, const QString &value)
{
    return filter(column, QStringLiteral("eq.") + value);
}

TableQuery &TableQuery::neq(const QString &column, const QString &value)
{
    return filter(column, QStringLiteral("neq.") + value);
}

TableQuery &TableQuery::gt(const QString &column, const QString &value)
{
    return filter(column, QStringLiteral("gt.") + value);
}

TableQuery &TableQuery::gte(const QString &column, const QString &value)
{
    return filter(column, QStringLiteral("gte.") + value);
}

TableQuery &TableQuery::lt(const QString &column, const QString &value)
{
    return filter(column, QStringLiteral("lt.") + value);
}

TableQuery &TableQuery::lte(const QString &column, const QString &value)
{
    return filter(column, QStringLiteral("lte.") + value);
}

TableQuery &TableQuery::in(const QString &column, const QStringList &values)
{
    QStringList members;
    members.reserve(values.size());
    for (const QString &value : values)
        members << quotedListMember(value);
    // A single arg() call leaves a "%1" inside a value alone; a second chained one would replace
    // such text.
    return filter(column, QStringLiteral("in.(%1)").arg(members.join(u',')));
}

// Fills a piece until the next member would exceed the limit. If the query with "in.()" takes 23
// bytes and the limit is 40, the value a adds 7 (%22a%22) for 30, and b adds 3 + 7 for exactly 40,
// which still fits. A third value c would make 50, so it starts the next piece at 23 + 7 = 30. An
// invalid column is not reported here: each piece carries the problem itself.
QList<TableQuery> TableQuery::inPieces(const QString &column, const QStringList &values, qsizetype maxQueryBytes) const
{
    // The query with "in.()", to which each member adds its encoded text and,
    // after the first, an encoded comma.
    const qsizetype emptyBytes = TableQuery(*this).in(column, {}).encodedQuery().size();
    const qsizetype commaBytes = encoded(QStringLiteral(",")).size();
    QList<TableQuery> pieces;
    QStringList piece;
    qsizetype bytes = emptyBytes;
    for (const QString &value : values) {
        const qsizetype memberBytes = encoded(quotedListMember(value)).size();
        // The check for an empty piece keeps a single oversized value from producing a piece
        // without members.
        if (!piece.isEmpty() && bytes + commaBytes + memberBytes > maxQueryBytes) {
            pieces.append(TableQuery(*this).in(column, piece));
            piece.clear();
            bytes = emptyBytes;
        }
        // Must run before the append, as the comma is counted only when the piece already has a
        // member.
        bytes += (piece.isEmpty() ? 0 : commaBytes) + memberBytes;
        piece.append(value);
    }
    if (!piece.isEmpty())
        pieces.append(TableQuery(*this).in(column, piece));
    return pieces;
}

TableQuery &TableQuery::isNull(const QString &column)
{
    return filter(column, QStringLiteral("is.null"));
}

// Builds a term such as sort_index.asc.nullslast. Earlier terms take precedence, so the order of
// the calls matters.
TableQuery &TableQuery::order(const QString &column, Direction direction, Nulls nulls)
{
    if (!checkColumn(column))
        return *this;
    QString term = column + (direction == ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    if (nulls == Nulls::first)
        term += QStringLiteral(".nullsfirst");
    else if (nulls == Nulls::last)
        term += QStringLiteral(".nullslast");
    m_order << term;
    return *this;
}

// Zero is a valid limit and is sent as limit=0; only an unset one is left out. A negative count
// keeps the previous limit but makes the query invalid.
TableQuery &TableQuery::limit(qint64 count)
{
    if (count < 0)
        fail(QStringLiteral("Invalid limit: %1").arg(count));
    else
        m_limit = count;
    return *this;
}

TableQuery &TableQuery::single()
{
    m_single = true;
    return *this;
}

TableQuery &TableQuery::returning(const QString &columns)
{
    // A read keeps its own column list in m_columns, which this call would overwrite.
    if (m_method == Method::get) {
        fail(QStringLiteral("A read cannot ask for written rows"));
        return *this;
    }
    // Setting the columns does two things for a write: encodedQuery() adds select=, and headers()
    // asks for return=representation.
    m_columns = compactColumns(columns);
    if (!m_columns)
        fail(QStringLiteral("Invalid column list: %1").arg(columns));
    return *this;
}

// Holds one column at a time, so a second call replaces the first. The column goes into the query
// string and the choice of duplicates into the Prefer header.
TableQuery &TableQuery::onConflict(const QString &column, Duplicates duplicates)
{
    if (m_method != Method::post) {
        fail(QStringLiteral("Only an insert resolves conflicts"));
        return *this;
    }
    if (checkColumn(column))
        m_onConflict = {column, duplicates};
    return *this;
}

QByteArray TableQuery::methodName() const
{
    switch (m_method) {
    case Method::get: return QByteArrayLiteral("GET");
    case Method::post: return QByteArrayLiteral("POST");
    case Method::patch: return QByteArrayLiteral("PATCH");
    case Method::remove: return QByteArrayLiteral("DELETE");
    }
    return {};
}

QByteArray TableQuery::encodedQuery() const
{
    QList<QByteArray> parameters;
    if (m_columns)
        parameters << "select=" + encoded(*m_columns);
    if (m_onConflict)
        parameters << "on_conflict=" + encoded(m_onConflict->first);
    // Filters form a list and not a map, so a column may appear twice, as with gte() and lte() for
    // a range.
    for (const auto &[column, operation] : m_filters)
        parameters << encoded(column) + '=' + encoded(operation);
    if (!m_order.isEmpty())
        parameters << "order=" + encoded(m_order.join(u','));
    if (m_limit)
        parameters << "limit=" + QByteArray::number(*m_limit);
    return parameters.join('&');
}

QUrl TableQuery::url(const QUrl &baseUrl) const
{
    QUrl url = baseUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    QString prefix = url.path();
    // Keeps a base path such as "/api/" from giving "/api//rest/v1/".
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    url.setPath(prefix + QStringLiteral("/rest/v1/") + m_table);
    const QByteArray query = encodedQuery();
    // The text is encoded already, so it is handed over in strict mode, which does not try to
    // repair it.
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QList<std::pair<QByteArray, QByteArray>> TableQuery::headers() const
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    headers.emplaceBack(QByteArrayLiteral("Accept"),
                        m_single ? QByteArrayLiteral("application/vnd.pgrst.object+json")
                                 : QByteArrayLiteral("application/json"));
    if (m_method != Method::get) {
        // An insert with returning() and merged duplicates sends
        // "return=representation,resolution=merge-duplicates".
        QByteArray prefer =
            m_columns ? QByteArrayLiteral("return=representation") : QByteArrayLiteral("return=minimal");
        if (m_onConflict)
            prefer += m_onConflict->second == Duplicates::ignore ? QByteArrayLiteral(",resolution=ignore-duplicates")
                                                                 : QByteArrayLiteral(",resolution=merge-duplicates");
        headers.emplaceBack(QByteArrayLiteral("Prefer"), prefer);
    }
    return headers;
}

// Each filter method ends here. A refused column adds no filter, so the query is then wider than
// asked for and must not be sent; the recorded problem sees to that.
TableQuery &TableQuery::filter(const QString &column, const QString &operation)
{
    if (!checkColumn(column))
        return *this;
    // These keys steer the request itself; as filter keys they would not filter.
    static const QStringList reserved{
        QStringLiteral("select"), QStringLiteral("order"),   QStringLiteral("limit"),
        QStringLiteral("offset"), QStringLiteral("columns"), QStringLiteral("on_conflict"),
        QStringLiteral("and"),    QStringLiteral("or"),      QStringLiteral("not")};
    if (reserved.contains(column))
        fail(QStringLiteral("Invalid filter column: %1").arg(column));
    else
        m_filters.append({column, operation});
    return *this;
}

bool TableQuery::checkColumn(const QString &column)
{
    if (isIdentifier(column))
        return true;
    fail(QStringLiteral("Invalid column name: %1").arg(column));
    return false;
}

// Nothing clears the problem again, so a query that failed once stays invalid, and so do copies
// made of it.
void TableQuery::fail(const QString &problem)
{
    // The first problem is the one worth reporting.
    if (!m_problem)
        m_problem = problem;
}

} // namespace wenu
