/*
 * Maps an error's kind to user text: keyNotFound has its own sentence, every other kind shares
 * one.
 */
#include "assistant/DecodingError.h"

namespace wenu {

QString DecodingError::localizedDescription() const
{
    if (kind == Kind::keyNotFound)
        return QStringLiteral("The data couldn't be read because it is missing.");
    return QStringLiteral("The data couldn't be read because it isn't in the correct format.");
}

} // namespace wenu
