#pragma once

#include "backend/auth/PkceFlow.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace wenu {

// The browser round trips under way, newest first: a reset e-mail, a
// confirmation e-mail and a Google sign-in can all be waiting at once, and
// each link comes back with a code for its own verifier only. A flow is kept
// until its code is exchanged or its link can no longer work.
class PendingFlows
{
public:
    // The auth service's e-mail links work for an hour.
    static constexpr std::chrono::seconds lifetime{3600};
    // More round trips than anyone keeps open; beyond it the oldest goes.
    static constexpr qsizetype maxFlows = 8;

    const QList<PkceFlow> &flows() const { return m_flows; }
    bool isEmpty() const { return m_flows.isEmpty(); }

    void add(PkceFlow flow);
    // True when a flow with that verifier was there.
    bool remove(const QString &verifier);
    // Drops the flows whose links expired before now (seconds since the epoch);
    // true when any went.
    bool dropExpired(qint64 now);

    // The persisted form: a JSON array of PkceFlow objects. The single object
    // an older version kept reads as one flow started at now.
    QByteArray toText() const;
    static PendingFlows fromText(const QByteArray &text, qint64 now);

    bool operator==(const PendingFlows &) const = default;

private:
    QList<PkceFlow> m_flows;
};

} // namespace wenu
