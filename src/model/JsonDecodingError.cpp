/*
 * Maps a decoding failure to one of two fixed sentences, separating a missing key from every other
 * kind.
 */
#include "model/JsonDecodingError.h"

namespace wenu {

QString JsonDecodingError::localizedDescription() const
{
    if (kind == Kind::keyNotFound)
        return QStringLiteral("The data couldn't be read because it is missing.");
    return QStringLiteral("The data couldn't be read because it isn't in the correct format.");
}

} // namespace wenu
