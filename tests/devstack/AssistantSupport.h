#pragma once

#include "support/Devstack.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// Talks to the assistant stand-in as the program's chat and insights clients do:
// JSON bodies and the user's bearer token, no apikey.
class AssistantTestClient
{
public:
    AssistantTestClient(const Devstack &devstack, QString accessToken)
        : m_devstack(devstack)
        , m_token(std::move(accessToken))
    { }

    Devstack::Reply post(const QString &path, const QJsonObject &body) const;
    Devstack::Reply chat(const QString &message, const QString &conversationId = {}) const;
    // Sends a message in a conversation and returns the reply text; fails the
    // test when the exchange does not succeed.
    QString say(const QString &message, const QString &conversationId) const;
    // Starts a conversation with a message; the new conversation's id.
    QString start(const QString &message, QString *reply = nullptr) const;

private:
    const Devstack &m_devstack;
    QString m_token;
};

// The JSON object of the first [<marker>]…[/<marker>] block of a reply text.
std::optional<QJsonObject> replyBlock(const QString &text, const QString &marker);
