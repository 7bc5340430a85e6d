#include "screens/signin/SignInScreens.h"

#include "panel/shell/ContentView.h"
#include "screens/signin/LoginOverlayWidget.h"
#include "screens/signin/PasswordResetCard.h"
#include "screens/signin/PasswordResetView.h"

#include <memory>

namespace wenu {

SignInScreens::SignInScreens(Services services)
    : m_services(std::move(services))
{ }

QWidget *SignInScreens::loginPanel(panel::ContentView &, QWidget *parent)
{
    LoginOverlayView::Services services{m_services.backend, m_services.browser, m_services.markAuthenticated,
                                        m_services.prepareGoogleSignIn, m_services.clock};
    auto *login = new LoginOverlayWidget(std::move(services), parent);
    m_login = login;
    return login;
}

QWidget *SignInScreens::passwordReset(panel::ContentView &view, QWidget *parent)
{
    return new PasswordResetCard(std::make_unique<PasswordResetView>(
                                     m_services.backend, [&view] { view.dismissPasswordReset(); }, m_services.clock),
                                 parent);
}

void SignInScreens::authCallbackFailed(const QString &description, bool linkSpent)
{
    if (m_login)
        m_login->view().authCallbackFailed(description, linkSpent);
}

void SignInScreens::programActivated(bool signedIn)
{
    if (m_login)
        m_login->view().programActivated(signedIn);
}

void SignInScreens::keyringPromptChanged(bool open)
{
    if (m_login)
        m_login->view().setWaitingForKeyring(open);
}

} // namespace wenu
