/*
 * Turns an error kind into its text; the switch names each kind, and the text follows it.
 */
#include "SupabaseError.h"

QString SupabaseError::description() const
{
    switch (kind) {
    case Kind::notAuthenticated:
        break;
    }
    return QStringLiteral("User not authenticated");
}
