#include "devstack/core/RequestLog.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace wenu::devstack {

namespace {

const QString maskedValue = QStringLiteral("***");
// A stand-in left running for days must not grow without bound; tests read a
// handful of entries.
constexpr qsizetype maximumEntries = 10000;

qint64 sizeOf(const LoggedRequest &request)
{
    return 2 * (request.method.size() + request.path.size() + request.query.size() + request.body.size());
}

// Names of the fields whose values are secrets wherever they appear: in a
// query, a form body or a JSON body at any depth.
const QString secretNames = QStringLiteral("password|access_token|refresh_token|provider_token|provider_refresh_token|"
                                           "code|auth_code|code_verifier|apikey|token|token_hash");

bool isSecretName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:%1)$").arg(secretNames));
    return pattern.match(name).hasMatch();
}

QString maskedQuery(const QString &query)
{
    const QUrlQuery parsed(query);
    QStringList pairs;
    for (const auto &[name, value] : parsed.queryItems(QUrl::FullyDecoded))
        pairs.append(name + QLatin1Char('=') + (isSecretName(name) ? maskedValue : value));
    return pairs.join(QLatin1Char('&'));
}

// Masks in the text itself rather than re-encoding the JSON, so the logged body
// keeps the client's key order and spacing everywhere else.
QString maskedJson(QString body)
{
    static const QRegularExpression field(
        QString::fromLatin1(R"re("(?:%1)"\s*:\s*"((?:[^"\\]|\\.)*)")re").arg(secretNames));
    qsizetype from = 0;
    for (auto match = field.match(body, from); match.hasMatch(); match = field.match(body, from)) {
        body.replace(match.capturedStart(1), match.capturedLength(1), maskedValue);
        from = match.capturedStart(1) + maskedValue.size() + 1;
    }
    return body;
}

QString maskedBody(const QString &body)
{
    const QString trimmed = body.trimmed();
    if (trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('[')))
        return maskedJson(body);
    if (trimmed.contains(QLatin1Char('=')) && !trimmed.contains(QLatin1Char(' ')))
        return maskedQuery(trimmed);
    return body;
}

} // namespace

void RequestLog::append(LoggedRequest request)
{
    request.query = maskedQuery(request.query);
    request.body = maskedBody(request.body);
    const qint64 size = sizeOf(request);
    if (size > m_maximumBytes)
        request.body = QStringLiteral("(body of %1 bytes not kept)").arg(request.body.toUtf8().size());
    m_bytes += sizeOf(request);
    m_entries.append(std::move(request));
    while (!m_entries.isEmpty() && (m_entries.size() > maximumEntries || m_bytes > m_maximumBytes)) {
        m_bytes -= sizeOf(m_entries.first());
        m_entries.removeFirst();
    }
}

void RequestLog::clear()
{
    m_entries.clear();
    m_bytes = 0;
}

void RequestLog::setMaximumBytes(qint64 bytes)
{
    m_maximumBytes = bytes;
    while (!m_entries.isEmpty() && m_bytes > m_maximumBytes) {
        m_bytes -= sizeOf(m_entries.first());
        m_entries.removeFirst();
    }
}

QJsonArray RequestLog::toJson() const
{
    QJsonArray entries;
    for (const auto &entry : m_entries) {
        entries.append(QJsonObject{
            {QStringLiteral("method"), entry.method},
            {QStringLiteral("path"), entry.path},
            {QStringLiteral("query"), entry.query},
            {QStringLiteral("body"), entry.body},
        });
    }
    return entries;
}

} // namespace wenu::devstack
