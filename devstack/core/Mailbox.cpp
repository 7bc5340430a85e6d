/*
 * Turns the recorded e-mails into a JSON array in the order they were added; an empty mailbox
 * gives an empty array.
 */
#include "devstack/core/Mailbox.h"

#include <QJsonObject>

namespace wenu::devstack {

QJsonArray Mailbox::toJson() const
{
    QJsonArray emails;
    for (const auto &email : m_emails) {
        emails.append(QJsonObject{
            {QStringLiteral("to"), email.to},
            {QStringLiteral("kind"), email.kind},
            {QStringLiteral("link"), email.link},
        });
    }
    return emails;
}

} // namespace wenu::devstack
