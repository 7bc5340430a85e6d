/*
 * Stores a borrowed DevContext; registerRoutes leaves the given server as it was.
 */
#include "AuthApi.h"

#include "DevContext.h"

#include <QHttpServer>

AuthApi::AuthApi(DevContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void AuthApi::registerRoutes(QHttpServer &server)
{
    Q_UNUSED(server);
}
