/*
 * Holds three independent pieces of state for insights, each with a getter, a setter that goes
 * through publish, and a signal without arguments, after which a listener reads the getter. Only
 * the drawer flag is a Qt property; the active insight and the completed ids are reached from C++.
 */
#pragma once

#include "state/core/Published.h"

#include "model/DynamicInsight.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace wenu {

// The insight a conversation was opened for, the insights already acted on,
// and whether the insights drawer shows. Main thread only.
class InsightState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isShowingInsightsDrawer READ isShowingInsightsDrawer WRITE setIsShowingInsightsDrawer NOTIFY
                   isShowingInsightsDrawerChanged)

public:
    explicit InsightState(QObject *parent = nullptr)
        : QObject(parent)
    { }

    const std::optional<DynamicInsight> &activeInsight() const { return m_activeInsight; }
    const QSet<QString> &completedInsightIds() const { return m_completedInsightIds; }
    bool isShowingInsightsDrawer() const { return m_isShowingInsightsDrawer; }

    // An empty optional means that no insight is active. The drawer flag is not touched.
    void setActiveInsight(const std::optional<DynamicInsight> &value)
    {
        publish(this, m_activeInsight, value, &InsightState::activeInsightChanged);
    }
    // Replaces the whole set: to add one id, pass a copy of the current set with that id inserted.
    void setCompletedInsightIds(const QSet<QString> &value)
    {
        publish(this, m_completedInsightIds, value, &InsightState::completedInsightIdsChanged);
    }
    void setIsShowingInsightsDrawer(bool value)
    {
        publish(this, m_isShowingInsightsDrawer, value, &InsightState::isShowingInsightsDrawerChanged);
    }

Q_SIGNALS:
    void activeInsightChanged();
    void completedInsightIdsChanged();
    void isShowingInsightsDrawerChanged();

private:
    std::optional<DynamicInsight> m_activeInsight;
    QSet<QString> m_completedInsightIds;
    bool m_isShowingInsightsDrawer = false;
};

} // namespace wenu
