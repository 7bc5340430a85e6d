/*
 * Holds the state of one password reset and signals changed whenever a reader should fetch it
 * again. updatePassword checks the input, marks the view as loading, which makes canUpdate refuse
 * a second request, and awaits the backend. It ends in an error message, or in finishUpdate, which
 * schedules dismiss.
 */
#include "screens/signin/PasswordResetView.h"

#include "model/InputText.h"
#include "screens/signin/AuthErrorMessage.h"
#include "screens/signin/SignInBackend.h"

#include <QPointer>

namespace wenu {

PasswordResetView::PasswordResetView(SignInBackend &backend, std::function<void()> dismiss, Clock &clock,
                                     QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_dismiss(std::move(dismiss))
    , m_clock(clock)
{ }

void PasswordResetView::setNewPassword(const QString &text)
{
    // exchange stores the new text and returns the old one, so setting the same text again stays
    // silent and cannot start a signal loop with the field.
    if (std::exchange(m_newPassword, text) != text)
        Q_EMIT changed();
}

void PasswordResetView::setConfirmPassword(const QString &text)
{
    if (std::exchange(m_confirmPassword, text) != text)
        Q_EMIT changed();
}

bool PasswordResetView::canUpdate() const
{
    return !m_isLoading && !m_newPassword.isEmpty() && !m_confirmPassword.isEmpty();
}

QCoro::Task<> PasswordResetView::updatePassword()
{
    if (!canUpdate())
        co_return;
    if (m_newPassword != m_confirmPassword) {
        m_errorMessage = QStringLiteral("Passwords do not match");
        Q_EMIT changed();
        co_return;
    }
    if (perceivedLength(m_newPassword) < 6) {
        m_errorMessage = QStringLiteral("Password must be at least 6 characters");
        Q_EMIT changed();
        co_return;
    }
    // The view may be destroyed while the request runs; after the await, members may be touched
    // only if this pointer is still set.
    const QPointer<PasswordResetView> self(this);
    m_isLoading = true;
    m_errorMessage.reset();
    m_successMessage.reset();
    Q_EMIT changed();
    const auto updated = co_await m_backend.updatePassword(m_newPassword);
    if (!self)
        co_return;
    if (updated) {
        finishUpdate();
        co_return;
    }
    m_errorMessage = serviceSentence(updated.error());
    m_isLoading = false;
    Q_EMIT changed();
}

void PasswordResetView::finishUpdate()
{
    m_successMessage = QStringLiteral("Password updated successfully!");
    m_isLoading = false;
    Q_EMIT changed();
    // Tied to this card: once it is gone, a late close must not shut a newer one.
    m_clock.singleShot(closeDelay, this, [this] { dismiss(); });
}

void PasswordResetView::dismiss()
{
    // Calling an empty std::function would throw.
    if (m_dismiss)
        m_dismiss();
}

} // namespace wenu
