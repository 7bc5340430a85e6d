/*
 * Builds the readable text of a failed keychain call from its kind, status and message; the reason
 * field does not show in it.
 */
#include "backend/api/KeychainError.h"

namespace wenu {

QString KeychainError::description() const
{
    QString operation;
    switch (kind) {
    case Kind::storeFailed: operation = QStringLiteral("store"); break;
    case Kind::retrieveFailed: operation = QStringLiteral("retrieve"); break;
    case Kind::deleteFailed: operation = QStringLiteral("delete"); break;
    }
    QString text = QStringLiteral("Keychain %1 failed (status %2)").arg(operation).arg(status);
    // Without a message the text ends at the status: "Keychain delete failed (status 7)".
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

} // namespace wenu
