/*
 * Holds the shared DevContext by reference; neither attach nor dropAllConnections changes any
 * state here.
 */
#include "RealtimeHub.h"

#include "DevContext.h"

#include <QHttpServer>

RealtimeHub::RealtimeHub(DevContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void RealtimeHub::attach(QHttpServer &server)
{
    Q_UNUSED(server);
}

void RealtimeHub::dropAllConnections()
{
}
