#pragma once

#include "devstack/assistant/AssistantReplies.h"

#include <QString>

#include <optional>

namespace wenu::devstack {

class DevContext;
struct Caller;

// Carries out a confirmed plan for the signed-in user, writing the rows under
// the user's own role so that row-level security applies, as the hosted
// assistant's writes through the user's token do.
class AssistantActions
{
public:
    explicit AssistantActions(DevContext &context);

    // The "✓" reply on success; nothing (and *error set) when a write failed,
    // in which case nothing was written.
    std::optional<QString> carryOut(const Caller &caller, const AssistantPlan &plan, QString *error) const;

private:
    DevContext &m_context;
};

} // namespace wenu::devstack
