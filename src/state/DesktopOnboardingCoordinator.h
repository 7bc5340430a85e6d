#pragma once

#include "backend/api/OnboardingProfileStore.h"
#include "model/DesktopOnboardingProgress.h"
#include "model/DesktopOnboardingStep.h"
#include "state/core/WriteResult.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <concepts>
#include <optional>

namespace wenu {

// The signed-in user's onboarding while the app runs: the progress, the page
// and tooltip to show, and the name and time zone the welcome page collects.
// Every change is written to the user's profile at once. Main thread only;
// no operation throws: failures land in error().
class DesktopOnboardingCoordinator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString timezone READ timezone NOTIFY timezoneChanged)

public:
    // store must outlive the coordinator.
    explicit DesktopOnboardingCoordinator(OnboardingProfileStore &store, QObject *parent = nullptr);

    const DesktopOnboardingProgress &progress() const { return m_progress; }
    DesktopOnboardingStep currentStep() const { return m_currentStep; }
    std::optional<DesktopTooltipStep> currentTooltipStep() const { return m_currentTooltipStep; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &error() const { return m_error; }
    const QString &displayName() const { return m_displayName; }
    const QString &timezone() const { return m_timezone; }
    const std::optional<QString> &userId() const { return m_userId; }

    // Pages done and some tooltip not yet shown.
    bool needsTooltips() const;

    virtual QCoro::Task<> loadProgress();
    virtual QCoro::Task<> completeStep(DesktopOnboardingStep step, bool skipped);
    virtual QCoro::Task<> advanceTooltip();
    // Ends the tour where it stands, as its last step's Done does: every
    // tooltip counts as shown, the progress is saved and the onboarding
    // marked complete.
    virtual QCoro::Task<> finishTour();
    // Refused without a signed-in user; a refusal also lands in error().
    virtual QCoro::Task<WriteResult<>> setDisplayName(QString name);
    virtual QCoro::Task<WriteResult<>> setTimezone(QString identifier);
    virtual QCoro::Task<> saveProgress();
    virtual QCoro::Task<> markComplete();

Q_SIGNALS:
    void progressChanged();
    void currentStepChanged();
    void currentTooltipStepChanged();
    void isLoadingChanged();
    void errorChanged();
    void displayNameChanged();
    void timezoneChanged();

private:
    template <typename T, typename U>
    void assign(T &member, U &&value, void (DesktopOnboardingCoordinator::*changed)())
    {
        if constexpr (std::equality_comparable<T>) {
            if (member == value)
                return;
        }
        member = std::forward<U>(value);
        Q_EMIT(this->*changed)();
    }

    // Another account, or none: nothing of the previous one carries over.
    void resetAccount();
    QCoro::Task<> markCompleteWhenDone();
    // Progress is written only for the account whose progress was read.
    bool mayWriteProgress() const;

    OnboardingProfileStore &m_store;
    DesktopOnboardingProgress m_progress;
    DesktopOnboardingStep m_currentStep = DesktopOnboardingStep::welcome;
    std::optional<DesktopTooltipStep> m_currentTooltipStep;
    bool m_isLoading = true;
    std::optional<QString> m_error;
    QString m_displayName;
    QString m_timezone;
    std::optional<QString> m_userId;
    std::optional<QString> m_loadedUserId;
};

} // namespace wenu
