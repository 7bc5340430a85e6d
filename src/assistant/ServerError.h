#pragma once

#include <QString>

namespace wenu {

// The assistant clients' own failures of an exchange: a status other than 200,
// the server's error message or a reply that makes no sense. The chat client
// and the insights client share the cases and their texts.
struct ServerError
{
    enum class Kind { httpError, apiError, invalidResponse };

    Kind kind = Kind::invalidResponse;
    int statusCode = 0; // httpError only
    QString message; // apiError only

    static ServerError httpError(int statusCode);
    static ServerError apiError(const QString &message);
    static ServerError invalidResponse();

    QString localizedDescription() const;

    bool operator==(const ServerError &) const = default;
};

using ChatError = ServerError;
using InsightsError = ServerError;

} // namespace wenu
