#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace wenu::devstack {

class DevContext;
struct Caller;

// The signed-in user's insights, read from and removed in assistant.insights
// under the user's own role. A change of the list is published to the user's
// user_flow_flags row by the table's trigger (schema/assistant.sql).
class AssistantInsights
{
public:
    explicit AssistantInsights(DevContext &context);

    // The dynamic-insights reply: recommendations, showDefaultBehaviors,
    // cached and cachedAt. Nothing (and *error set) when the database failed.
    std::optional<QJsonObject> fetch(const Caller &caller, bool forceRefresh, QString *error) const;

    // Takes the insight off the user's list; an id the user does not have
    // changes nothing. False (and *error set) when the database failed.
    bool remove(const Caller &caller, const QString &insightId, QString *error) const;

private:
    DevContext &m_context;
};

} // namespace wenu::devstack
