/*
 * Keeps the shared DevContext by reference; registerRoutes adds nothing to the server.
 */
#include "AssistantApi.h"

#include "DevContext.h"

#include <QHttpServer>

AssistantApi::AssistantApi(DevContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void AssistantApi::registerRoutes(QHttpServer &server)
{
    Q_UNUSED(server);
}
