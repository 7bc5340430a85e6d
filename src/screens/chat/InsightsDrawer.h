#pragma once

#include "base/Clock.h"
#include "model/DynamicInsight.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

class InsightState;
class InsightsService;

// The "Notifications" drawer's logic: loads the insights the first time it is
// shown and keeps them, reloads only through "Try Again", makes a clicked
// insight the active one, takes a completed insight off the list when its chat
// closes, and dismisses an insight on the list and on the server. Main thread only.
class InsightsDrawer : public QObject
{
    Q_OBJECT

public:
    enum class Content { loading, error, cards, empty };

    static constexpr Clock::Duration slideOut{300};
    static inline const QString title = QStringLiteral("Notifications");
    static inline const QString subtitle = QStringLiteral("Click on notifications and Wenu will help you resolve them");

    InsightsDrawer(InsightsService &service, InsightState &insights, Clock &clock = Clock::current(),
                   QObject *parent = nullptr);

    Content content() const;
    QList<DynamicInsight> visibleInsights() const;
    const std::optional<QString> &loadError() const { return m_loadError; }
    bool isLoading() const { return m_isLoading; }
    bool hasLoadedOnce() const { return m_hasLoadedOnce; }
    bool isSlidingOut(const QString &id) const { return m_animatingOut.contains(id); }
    // The count badge's text; nothing while no insight is visible.
    std::optional<QString> badgeText() const;

    // The drawer's presentation: the first showing loads.
    void setPresented(bool presented);
    QCoro::Task<> loadInsights(bool forceRefresh);
    // The end of a successful load: its list, kept until the next one.
    void showLoaded(const QList<DynamicInsight> &insights);
    void retry();
    void activateInsight(const DynamicInsight &insight);
    void dismissInsight(const QString &id);

Q_SIGNALS:
    void changed();

private:
    void handleActiveInsightChange();

    InsightsService &m_service;
    InsightState &m_insights;
    Clock &m_clock;
    QList<DynamicInsight> m_dynamicInsights;
    bool m_isLoading = false;
    std::optional<QString> m_loadError;
    bool m_hasLoadedOnce = false;
    QSet<QString> m_animatingOut;
    QSet<QString> m_removed;
    std::optional<QString> m_lastActivatedId;
    bool m_presented = false;
    // Loads are numbered; a late answer never replaces a newer one's list.
    quint64 m_loadsStarted = 0;
};

} // namespace wenu
