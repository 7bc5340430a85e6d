#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu::panel {

// The update service's published state, as the screen switch reads it.
class UpdateStatus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isUpdateAvailable() const { return m_available; }
    bool isForceUpdate() const { return m_force; }
    bool shouldShowUpdatePrompt() const { return m_available && (m_force || !m_dismissed); }
    void setUpdate(bool available, bool force);
    // Puts a non-forced update off for the rest of the run.
    virtual void dismissUpdate();

Q_SIGNALS:
    void changed();

private:
    bool m_available = false;
    bool m_force = false;
    bool m_dismissed = false;
};

// The insights client: its count and the calls the shell makes.
class InsightsFeed : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    int cachedInsightsCount() const { return m_count; }
    void setCachedInsightsCount(int count);
    // Errors are dropped: only the published count matters to the shell.
    virtual QCoro::Task<> fetchInsights();
    // The error's text when the server refused.
    virtual QCoro::Task<std::optional<QString>> removeInsight(QString id);

    int fetchCount = 0;
    QStringList removed;

Q_SIGNALS:
    void cachedInsightsCountChanged();

private:
    int m_count = 0;
};

// The onboarding coordinator's loading state and whether its five pages are done.
class OnboardingStatus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isLoading() const { return m_loading; }
    bool allPagesDone() const { return m_allPagesDone; }
    void setIsLoading(bool loading);
    void setAllPagesDone(bool done);

Q_SIGNALS:
    void isLoadingChanged(bool oldValue, bool newValue);
    void progressChanged();

private:
    bool m_loading = true;
    bool m_allPagesDone = false;
};

} // namespace wenu::panel
