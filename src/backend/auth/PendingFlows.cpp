/*
 * Keeps a bounded list of started sign-in flows and turns it into JSON and back. New flows enter
 * at the front, so cutting the list at its end drops the oldest.
 */
#include "backend/auth/PendingFlows.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace wenu {

void PendingFlows::add(PkceFlow flow)
{
    m_flows.prepend(std::move(flow));
    if (m_flows.size() > maxFlows)
        m_flows.resize(maxFlows);
}

bool PendingFlows::remove(const QString &verifier)
{
    return m_flows.removeIf([&](const PkceFlow &flow) { return flow.verifier == verifier; }) > 0;
}

// With a lifetime of 3600, a flow started at 1000 is still kept at 4600 and goes at 4601.
bool PendingFlows::dropExpired(qint64 now)
{
    // A flow started "later" than now (the clock was set back) waits its full lifetime.
    return m_flows.removeIf([&](const PkceFlow &flow) { return now - flow.startedAt > lifetime.count(); }) > 0;
}

QByteArray PendingFlows::toText() const
{
    QJsonArray array;
    for (const PkceFlow &flow : m_flows)
        array.append(flow.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

PendingFlows PendingFlows::fromText(const QByteArray &text, qint64 now)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    QJsonArray array = document.array();
    // array() is empty for a document that holds an object, so that object becomes the only
    // element.
    if (document.isObject())
        array.append(document.object());
    PendingFlows pending;
    for (const QJsonValue &value : std::as_const(array)) {
        std::optional<PkceFlow> flow = PkceFlow::fromJson(value.toObject());
        if (!flow)
            continue;
        // Left at 0, the flow would count as decades old and the next dropExpired() would remove
        // it.
        if (flow->startedAt == 0)
            flow->startedAt = now;
        pending.m_flows.append(*flow);
    }
    if (pending.m_flows.size() > maxFlows)
        pending.m_flows.resize(maxFlows);
    return pending;
}

} // namespace wenu
