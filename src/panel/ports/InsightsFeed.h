#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu::panel {

// The insights client: its published count and the calls the shell makes.
class InsightsFeed : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    int cachedInsightsCount() const { return m_count; }
    void setCachedInsightsCount(int count);
    // Errors are dropped: only the published count matters to the shell.
    virtual QCoro::Task<> fetchInsights() = 0;
    // The error's text when the server refused.
    virtual QCoro::Task<std::optional<QString>> removeInsight(QString id) = 0;

Q_SIGNALS:
    void cachedInsightsCountChanged();

private:
    int m_count = 0;
};

} // namespace wenu::panel
