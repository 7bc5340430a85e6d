/*
 * Fetches and removes insights through the assistant server and keeps the counters and flags that
 * the screens watch. A fetch passes from fetchInsights, which does the bookkeeping, to
 * performFetch, which sends the request and decodes the reply, and a successful result then
 * updates the count and the new-insights flag. The object can be destroyed while a request is
 * awaited, so each coroutine holds a QPointer to it and checks that before touching members again.
 * Removal leaves the local count alone; lowerCachedInsightsCount does that separately.
 */
#include "assistant/InsightsService.h"

#include "assistant/AssistantServer.h"
#include "base/Log.h"
#include "model/IsoDateTime.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>

namespace wenu {

namespace {

const QString tag = QStringLiteral("InsightsService");

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// What the reply promises beyond what the ISO reader takes: a 'T', a fraction of
// a second and "Z" or "±hh:mm". Checked by hand, as a regular expression here
// compiled the pattern engine in at every start for one reply.
bool hasCachedAtShape(QStringView text)
{
    // The shortest text that fits has 22 characters, such as "2025-01-10T08:00:00.1Z", with 'T' at
    // index 10 and '.' at index 19. The size check comes first because it also keeps the indexing
    // and last(6) within the text.
    if (text.size() < 22 || text[10] != u'T' || text[19] != u'.')
        return false;
    if (text.endsWith(u'Z'))
        return true;
    // For "+01:00" the sign is at index 0 and the colon at index 3. The digits are left to the ISO
    // reader.
    const QStringView zone = text.last(6);
    return (zone[0] == u'+' || zone[0] == u'-') && zone[3] == u':';
}

} // namespace

std::optional<QDateTime> parseCachedAt(const QString &text)
{
    if (!hasCachedAtShape(text))
        return std::nullopt;
    return parseIsoDateTime(QStringView(text));
}

InsightsService::InsightsService(const QString &serverUrl, AccessTokenSource &tokens, QSettings &defaults,
                                 QObject *parent)
    : QObject(parent)
    , m_server(new AssistantServer(serverUrl, tokens, this))
    , m_defaults(defaults)
{ }

QString InsightsService::serverURL() const
{
    return m_server->baseUrl();
}

// Counts instead of setting a flag, so with two fetches running the end of one gives 2 - 1 = 1 and
// isLoading stays true. The signal goes out on every change of the count, even when isLoading
// keeps its value.
void InsightsService::changeRunningFetches(int delta)
{
    m_runningFetches += delta;
    Q_EMIT isLoadingChanged();
}

void InsightsService::setCachedInsightsCount(int count)
{
    m_cachedInsightsCount = count;
    Q_EMIT cachedInsightsCountChanged();
}

void InsightsService::setHasNewInsights(bool value)
{
    m_hasNewInsights = value;
    Q_EMIT hasNewInsightsChanged();
}

void InsightsService::lowerCachedInsightsCount()
{
    setCachedInsightsCount(qMax(0, m_cachedInsightsCount - 1));
}

// Only a value stored as a QDateTime counts. A date kept as text is treated as absent, although
// QVariant could convert it. The settings are read anew on each call.
std::optional<QDateTime> InsightsService::lastSeenDate() const
{
    const QVariant stored = m_defaults.value(lastSeenKey);
    if (stored.typeId() != QMetaType::QDateTime || !stored.toDateTime().isValid())
        return std::nullopt;
    return stored.toDateTime();
}

QCoro::Task<AssistantResult<DynamicInsightsResponse>> InsightsService::fetchInsights(bool forceRefresh)
{
    const QPointer<InsightsService> self(this);
    changeRunningFetches(+1);
    m_error.reset();
    Q_EMIT errorChanged();
    // The number is taken before the first suspension, so it gives the order of starting, not of
    // answering.
    const quint64 fetch = ++m_fetchesStarted;

    AssistantResult<DynamicInsightsResponse> result = co_await performFetch(forceRefresh);
    if (!self)
        co_return result;
    // Overlapping fetches: the newest one to answer decides, a late older one does not.
    if (result && fetch > m_newestApplied) {
        // If fetch 2 answers first, this becomes 2, and fetch 1 arriving later fails 1 > 2 and
        // changes nothing. A failed fetch does not raise the mark, so an older one that still
        // succeeds can apply its result.
        m_newestApplied = fetch;
        setCachedInsightsCount(int(result.value().recommendations.size()));
        applyNewInsightsRule(result.value());
    }
    // Reached on success and failure alike, to balance the +1 above. An early return added between
    // the two would leave isLoading true for good.
    changeRunningFetches(-1);
    co_return result;
}

QCoro::Task<AssistantResult<DynamicInsightsResponse>> InsightsService::performFetch(bool forceRefresh)
{
    const QPointer<InsightsService> self(this);
    AssistantCall call{
        QStringLiteral("/api/insights/dynamic"),
        [forceRefresh] {
            return compactJson({{QStringLiteral("forceRefresh"), forceRefresh}});
        },
        fetchTimeout, maxReplyBytes,
        [](const QString &) { logLine(QStringLiteral("📊"), tag, QStringLiteral("Fetching dynamic insights...")); }};
    const AssistantResult<HttpAnswer> sent = co_await m_server->post(std::move(call));
    // The service went away during the request. The caller, fetchInsights, finds its own pointer
    // null as well and passes this result on without using members.
    if (!self)
        co_return TransportError::cancelled();
    if (!sent)
        co_return sent.error();
    const HttpAnswer &answer = sent.value();
    logLine(QStringLiteral("📊"), tag,
            QStringLiteral("Received response after ") + elapsedSecondsText(answer) + QStringLiteral(" seconds"));

    // The status is checked before the completeness of the body, so a 500 whose body broke off is
    // still reported as an HTTP error and not as a decoding one.
    if (answer.status != 200) {
        logLine(QStringLiteral("❌"), tag, QStringLiteral("API error: ") + statusAndBodyForLog(answer));
        co_return ServerError::httpError(answer.status);
    }
    if (answer.bodyIncomplete)
        co_return JsonDecodingError{JsonDecodingError::Kind::dataCorrupted,
                                    QStringLiteral("the reply broke off or is too large")};
    auto decoded = DynamicInsightsResponse::decode(answer.body);
    if (auto *failure = std::get_if<JsonDecodingError>(&decoded))
        co_return *failure;
    DynamicInsightsResponse response = std::get<DynamicInsightsResponse>(std::move(decoded));
    logLine(QStringLiteral("✅"), tag,
            QStringLiteral("Loaded %1 insights (cached: %2)")
                .arg(response.recommendations.size())
                .arg(boolText(response.cached)));
    co_return response;
}

// Without a readable cachedAt the flag keeps its earlier value. With a last look at 09:00, a list
// cached at 09:30 is new, while one cached at 08:00 or at exactly 09:00 is not. With no stored
// look, any non-empty list is new.
void InsightsService::applyNewInsightsRule(const DynamicInsightsResponse &response)
{
    if (!response.cachedAt)
        return;
    const std::optional<QDateTime> cachedAt = parseCachedAt(*response.cachedAt);
    if (!cachedAt)
        return;
    if (const std::optional<QDateTime> lastSeen = lastSeenDate())
        setHasNewInsights(*cachedAt > *lastSeen);
    else
        setHasNewInsights(!response.recommendations.isEmpty());
}

// The id is taken by value because the coroutine outlives the call: the copy lives in the
// coroutine's frame, and the two lambdas that capture it by reference stay valid while the post is
// awaited. A reference parameter could dangle after the first suspension.
QCoro::Task<AssistantResult<InsightRemoved>> InsightsService::removeInsight(QString insightId)
{
    const QPointer<InsightsService> self(this);
    AssistantCall call{QStringLiteral("/api/insights/remove"),
                       [&] {
                           return compactJson({{QStringLiteral("insightId"), insightId}});
                       },
                       removeTimeout, maxReplyBytes,
                       [&](const QString &) {
                           logLine(QStringLiteral("🗑️"), tag,
                                   QStringLiteral("Removing completed insight: ") + escapedForLog(insightId));
                       }};
    call.once = true;
    const AssistantResult<HttpAnswer> sent = co_await m_server->post(std::move(call));
    if (!self)
        co_return TransportError::cancelled();
    if (!sent)
        co_return sent.error();
    const HttpAnswer &answer = sent.value();
    if (answer.status == 200) {
        logLine(QStringLiteral("✅"), tag, QStringLiteral("Successfully removed insight from cache"));
        co_return InsightRemoved{};
    }
    logLine(QStringLiteral("❌"), tag, QStringLiteral("Remove insight error: ") + statusAndBodyForLog(answer));
    co_return ServerError::httpError(answer.status);
}

} // namespace wenu
