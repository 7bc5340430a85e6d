#pragma once

#include "base/Deferred.h"
#include "screens/signin/SignInBackend.h"

#include <QStringList>

// Answers each operation with its Deferred: settled before the call, the answer
// comes at once; unsettled, the call waits until the test settles it. Records
// every call with its arguments.
class FakeSignInBackend : public wenu::SignInBackend
{
public:
    template <typename T>
    using Answer = wenu::Deferred<wenu::ServiceResult<T>>;

    QCoro::Task<wenu::ServiceResult<wenu::Done>> signIn(QString email, QString password) override
    {
        calls << QStringList{"signIn", email, password};
        co_return co_await Answer<wenu::Done>(signInAnswer);
    }
    QCoro::Task<wenu::ServiceResult<wenu::AuthUser>> signUp(QString email, QString password,
                                                            std::optional<QString> displayName) override
    {
        calls << QStringList{"signUp", email, password, displayName.value_or("<none>")};
        co_return co_await Answer<wenu::AuthUser>(signUpAnswer);
    }
    QCoro::Task<wenu::ServiceResult<QUrl>> googleSignInUrl() override
    {
        calls << QStringList{"googleSignInUrl"};
        co_return co_await Answer<QUrl>(googleAnswer);
    }
    QCoro::Task<wenu::ServiceResult<wenu::Done>> sendPasswordReset(QString email) override
    {
        calls << QStringList{"sendPasswordReset", email};
        co_return co_await Answer<wenu::Done>(resetAnswer);
    }
    QCoro::Task<wenu::ServiceResult<wenu::Done>> updatePassword(QString newPassword) override
    {
        calls << QStringList{"updatePassword", newPassword};
        co_return co_await Answer<wenu::Done>(updateAnswer);
    }

    QList<QStringList> calls;
    Answer<wenu::Done> signInAnswer;
    Answer<wenu::AuthUser> signUpAnswer;
    Answer<QUrl> googleAnswer;
    Answer<wenu::Done> resetAnswer;
    Answer<wenu::Done> updateAnswer;
};

// The auth service's refusal, as the backend passes it on.
inline wenu::ServiceError authFailure(const QString &message, const QString &code = {})
{
    return wenu::AuthError{wenu::AuthError::Kind::api, 400, code, message};
}
