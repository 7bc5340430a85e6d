/*
 * Turns whichever error a ServiceError holds into text, and tells whether it stands for a
 * cancellation. Two visitors do the wording, one for users and one for logs; std::visit picks the
 * overload by the type held, so a type added to the variant needs an overload in both.
 */
#include "backend/api/ServiceError.h"

namespace wenu {

namespace {

struct Localized
{
    QString operator()(const SupabaseError &error) const { return error.description(); }
    QString operator()(const AuthError &error) const { return error.description(); }
    QString operator()(const BackendError &error) const { return error.description(); }
    // The decoder's own message and key stay out of the user's text; Described puts them in the
    // log text.
    QString operator()(const DecodingError &) const
    {
        return QStringLiteral("The data couldn't be read because it isn't in the correct format.");
    }
};

struct Described
{
    QString operator()(const SupabaseError &) const { return QStringLiteral("SupabaseError.notAuthenticated"); }
    QString operator()(const AuthError &error) const { return error.description(); }
    QString operator()(const BackendError &error) const
    {
        // Status 404 with code "x" and message "gone" gives "BackendError(status: 404, code: x,
        // message: gone)"; an empty code drops its part.
        QString text = QStringLiteral("BackendError(status: %1").arg(error.httpStatus);
        if (!error.code.isEmpty())
            text += QStringLiteral(", code: ") + error.code;
        return text + QStringLiteral(", message: ") + error.message + QLatin1Char(')');
    }
    QString operator()(const DecodingError &error) const
    {
        QString text = QStringLiteral("DecodingError(") + error.message;
        if (!error.key.isEmpty())
            text += QStringLiteral(", key: ") + error.key;
        return text + QLatin1Char(')');
    }
};

} // namespace

QString ServiceError::localizedDescription() const
{
    return std::visit(Localized{}, m_error);
}

bool ServiceError::isCancelled() const
{
    // At most one of these pointers is set, since the variant holds one error.
    const BackendError *backend = as<BackendError>();
    const AuthError *auth = as<AuthError>();
    return (backend && backend->kind == BackendError::Kind::cancelled)
        || (auth && auth->kind == AuthError::Kind::cancelled);
}

QString ServiceError::description() const
{
    return std::visit(Described{}, m_error);
}

} // namespace wenu
