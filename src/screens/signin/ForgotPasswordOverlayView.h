#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

class SignInBackend;

// The forgotten-password sheet's logic: asks the backend to mail a reset link.
// Each presentation builds a new one, so it starts empty. Main thread only.
class ForgotPasswordOverlayView : public QObject
{
    Q_OBJECT

public:
    explicit ForgotPasswordOverlayView(SignInBackend &backend, QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &text);
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    std::optional<QString> successMessage() const { return m_successMessage; }

    // The address as typed holds an "@" (not trimmed for this test).
    bool isEmailAcceptable() const;
    bool canSend() const { return !m_isLoading && isEmailAcceptable(); }

    // The "Send Reset Link" button.
    QCoro::Task<> sendResetLink();

Q_SIGNALS:
    void changed();

private:
    SignInBackend &m_backend;
    QString m_email;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_successMessage;
};

} // namespace wenu
