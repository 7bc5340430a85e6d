/*
 * Holds a borrowed DevContext; registerRoutes leaves the server's routing unchanged.
 */
#include "RestApi.h"

#include "DevContext.h"

#include <QHttpServer>

RestApi::RestApi(DevContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void RestApi::registerRoutes(QHttpServer &server)
{
    Q_UNUSED(server);
}
