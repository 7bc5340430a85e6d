/*
 * Sends the assistant requests of the tests and takes the replies apart. Every request passes
 * through post, which adds the JSON type and the bearer token; chat builds the message body on top
 * of it, and say and start add checks for a running and a new conversation. Failed checks are
 * recorded without stopping the test, so callers can still receive empty texts.
 */
#include "AssistantSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRegularExpression>

Devstack::Reply AssistantTestClient::post(const QString &path, const QJsonObject &body) const
{
    return m_devstack.request("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact),
                              {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + m_token.toUtf8()}});
}

Devstack::Reply AssistantTestClient::chat(const QString &message, const QString &conversationId) const
{
    QJsonObject body{{QStringLiteral("message"), message}};
    // The key is left out rather than sent empty; start relies on this to open a new conversation.
    if (!conversationId.isEmpty())
        body.insert(QStringLiteral("conversationId"), conversationId);
    return post(QStringLiteral("/api/chat"), body);
}

QString AssistantTestClient::say(const QString &message, const QString &conversationId) const
{
    const Devstack::Reply reply = chat(message, conversationId);
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    // The reply has to name the conversation it was sent to, so an exchange that silently moved to
    // a new one fails.
    EXPECT_EQ(reply.json[QLatin1String("conversationId")].toString(), conversationId);
    return reply.json[QLatin1String("response")].toString();
}

QString AssistantTestClient::start(const QString &message, QString *replyText) const
{
    const Devstack::Reply reply = chat(message);
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    if (replyText)
        *replyText = reply.json[QLatin1String("response")].toString();
    const QString id = reply.json[QLatin1String("conversationId")].toString();
    EXPECT_FALSE(id.isEmpty()) << reply.body.toStdString();
    return id;
}

// Gives nothing when the block is missing or its content is not a JSON object. With the marker X,
// "Hi [X] {"n":1} [/X]" yields {"n":1}, while "[X] [1] [/X]" yields nothing because an array is no
// object. The marker goes into the pattern unescaped, so it must not contain characters with a
// meaning in regular expressions.
std::optional<QJsonObject> replyBlock(const QString &text, const QString &marker)
{
    // The chat screen's rule: the shortest text between the markers, across lines.
    const QRegularExpression pattern(QStringLiteral("\\[%1\\](.*?)\\[/%1\\]").arg(marker),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(match.captured(1).trimmed().toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}
