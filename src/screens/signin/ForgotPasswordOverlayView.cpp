/*
 * Runs one reset request at a time and publishes its progress through changed(), once when loading
 * starts and once when the outcome is stored.
 */
#include "screens/signin/ForgotPasswordOverlayView.h"

#include "model/InputText.h"
#include "screens/signin/AuthErrorMessage.h"
#include "screens/signin/SignInBackend.h"

#include <QPointer>

namespace wenu {

ForgotPasswordOverlayView::ForgotPasswordOverlayView(SignInBackend &backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
{ }

void ForgotPasswordOverlayView::setEmail(const QString &text)
{
    // Setting the same text again emits nothing.
    if (std::exchange(m_email, text) != text)
        Q_EMIT changed();
}

bool ForgotPasswordOverlayView::isEmailAcceptable() const
{
    return !m_email.isEmpty() && m_email.contains(u'@');
}

QCoro::Task<> ForgotPasswordOverlayView::sendResetLink()
{
    if (!canSend())
        co_return;
    // This object may be destroyed while the coroutine is suspended, so self is tested before any
    // member is touched again.
    const QPointer<ForgotPasswordOverlayView> self(this);
    m_isLoading = true;
    m_errorMessage.reset();
    m_successMessage.reset();
    Q_EMIT changed();
    // Blanks are trimmed only here, so m_email keeps what was typed.
    const auto sent = co_await m_backend.sendPasswordReset(trimmedOfBlanks(m_email));
    if (!self)
        co_return;
    if (sent)
        m_successMessage = QStringLiteral("Password reset email sent! Check your inbox.");
    else
        m_errorMessage = serviceSentence(sent.error());
    m_isLoading = false;
    Q_EMIT changed();
}

} // namespace wenu
