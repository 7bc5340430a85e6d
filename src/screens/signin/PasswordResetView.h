#pragma once

#include "base/Clock.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace wenu {

class SignInBackend;

// The password-reset card's logic, shown after a recovery link: sets the new
// password and closes itself 1.5 s after a success. The card builds a new one
// each time it shows. Main thread only.
class PasswordResetView : public QObject
{
    Q_OBJECT

public:
    static constexpr Clock::Duration closeDelay = std::chrono::milliseconds(1500);

    // dismiss clears the application state's isShowingPasswordReset.
    PasswordResetView(SignInBackend &backend, std::function<void()> dismiss, Clock &clock = Clock::current(),
                      QObject *parent = nullptr);

    QString newPassword() const { return m_newPassword; }
    QString confirmPassword() const { return m_confirmPassword; }
    void setNewPassword(const QString &text);
    void setConfirmPassword(const QString &text);
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    std::optional<QString> successMessage() const { return m_successMessage; }

    // Both fields hold text and no request runs; the match and the length are
    // checked on the press.
    bool canUpdate() const;

    // The "Update Password" button.
    QCoro::Task<> updatePassword();
    // The "Cancel" button and the close after a success.
    void dismiss();

Q_SIGNALS:
    void changed();

private:
    void finishUpdate();

    SignInBackend &m_backend;
    std::function<void()> m_dismiss;
    Clock &m_clock;
    QString m_newPassword;
    QString m_confirmPassword;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_successMessage;
};

} // namespace wenu
