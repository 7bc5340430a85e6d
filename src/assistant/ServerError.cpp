/*
 * Builds the three kinds of exchange failure and turns each into text. Only the field its kind
 * uses is filled, and localizedDescription() reads just that one, returning a server message
 * unchanged.
 */
#include "assistant/ServerError.h"

namespace wenu {

ServerError ServerError::httpError(int statusCode)
{
    return ServerError{Kind::httpError, statusCode, {}};
}

ServerError ServerError::apiError(const QString &message)
{
    return ServerError{Kind::apiError, 0, message};
}

ServerError ServerError::invalidResponse()
{
    return ServerError{Kind::invalidResponse, 0, {}};
}

QString ServerError::localizedDescription() const
{
    switch (kind) {
    case Kind::httpError: return QStringLiteral("HTTP error: ") + QString::number(statusCode);
    case Kind::apiError: return message;
    case Kind::invalidResponse: break;
    }
    return QStringLiteral("Invalid response from server");
}

} // namespace wenu
