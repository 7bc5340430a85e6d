#pragma once

#include "assistant/AssistantError.h"
#include "assistant/DynamicInsightsResponse.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QSettings;

namespace wenu {

class AccessTokenSource;
class AssistantServer;

// What a successful removal gives. (std::monostate would read as "no result
// yet" inside a QCoro task.)
struct InsightRemoved
{
    bool operator==(const InsightRemoved &) const = default;
};

// The assistant server's insights for the signed-in user: fetches the list,
// tells the server when one has been acted on, and decides whether a fetched
// list counts as new against the last-seen time in the user defaults.
class InsightsService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int cachedInsightsCount READ cachedInsightsCount NOTIFY cachedInsightsCountChanged)
    Q_PROPERTY(bool hasNewInsights READ hasNewInsights NOTIFY hasNewInsightsChanged)

public:
    static constexpr std::chrono::seconds fetchTimeout{60};
    static constexpr std::chrono::seconds removeTimeout{30};
    static constexpr qint64 maxReplyBytes = 8 * 1024 * 1024;
    static inline const QString lastSeenKey = QStringLiteral("lastSeenInsightsTimestamp");

    InsightsService(const QString &serverUrl, AccessTokenSource &tokens, QSettings &defaults,
                    QObject *parent = nullptr);

    // True while any fetch runs.
    bool isLoading() const { return m_runningFetches > 0; }
    const std::optional<QString> &error() const { return m_error; }
    int cachedInsightsCount() const { return m_cachedInsightsCount; }
    bool hasNewInsights() const { return m_hasNewInsights; }
    QString serverURL() const;

    // For the screens that take an insight off their list: one fewer, not below zero.
    void lowerCachedInsightsCount();

    // The stored last look at the insights; nothing when absent or not a date.
    std::optional<QDateTime> lastSeenDate() const;

    QCoro::Task<AssistantResult<DynamicInsightsResponse>> fetchInsights(bool forceRefresh);
    QCoro::Task<AssistantResult<InsightRemoved>> removeInsight(QString insightId);

Q_SIGNALS:
    void isLoadingChanged();
    void errorChanged();
    void cachedInsightsCountChanged();
    void hasNewInsightsChanged();

private:
    QCoro::Task<AssistantResult<DynamicInsightsResponse>> performFetch(bool forceRefresh);
    void applyNewInsightsRule(const DynamicInsightsResponse &response);
    void changeRunningFetches(int delta);
    void setCachedInsightsCount(int count);
    void setHasNewInsights(bool value);

    AssistantServer *m_server;
    QSettings &m_defaults;
    std::optional<QString> m_error;
    int m_cachedInsightsCount = 0;
    bool m_hasNewInsights = false;
    int m_runningFetches = 0;
    // Fetches are numbered as they start; an older reply never overwrites a newer one's counts.
    quint64 m_fetchesStarted = 0;
    quint64 m_newestApplied = 0;
};

// The reply's `cachedAt` when it is an internet date-time with a fraction of a
// second and a zone ("2025-01-10T08:00:00.123Z", "…+01:00"); nothing otherwise.
std::optional<QDateTime> parseCachedAt(const QString &text);

} // namespace wenu
