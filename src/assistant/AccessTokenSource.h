#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// Where the assistant clients get the signed-in user's access token before
// every request: the backend service, which refreshes a session that is about
// to expire. Nothing means nobody is signed in; it never fails otherwise.
class AccessTokenSource
{
public:
    virtual ~AccessTokenSource() = default;
    virtual QCoro::Task<std::optional<QString>> accessToken() = 0;
};

} // namespace wenu
