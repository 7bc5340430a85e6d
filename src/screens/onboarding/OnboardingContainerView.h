#pragma once

#include "screens/onboarding/OnboardingScreens.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace wenu {

class OnboardingFlow;
enum class DesktopOnboardingStep;

// The onboarding container: "Loading...", or the page of the coordinator's
// step, and "Sign Out" in its top trailing corner.
class OnboardingContainerView : public QWidget
{
    Q_OBJECT

public:
    // flow is taken over; onSignOut may be empty (no Sign Out button).
    OnboardingContainerView(OnboardingFlow *flow, OnboardingServices services, std::function<void()> onSignOut,
                            QWidget *parent = nullptr);

    OnboardingFlow &flow() const { return *m_flow; }
    QWidget *page() const { return m_page; }
    QWidget *signOutButton() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    QWidget *makePage(DesktopOnboardingStep step);

    OnboardingFlow *m_flow;
    OnboardingServices m_services;
    QWidget *m_loading;
    QWidget *m_page = nullptr;
    std::optional<DesktopOnboardingStep> m_pageStep;
    QWidget *m_signOut = nullptr;
    bool m_appeared = false;
};

} // namespace wenu
