/*
 * Gives the fixed text for an operation without a signed-in user.
 */
#include "backend/api/SupabaseError.h"

namespace wenu {

QString SupabaseError::description() const
{
    switch (kind) {
    case Kind::notAuthenticated: break;
    }
    return QStringLiteral("User not authenticated");
}

} // namespace wenu
