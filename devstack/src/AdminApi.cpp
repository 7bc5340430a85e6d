#include "AdminApi.h"

#include "DevContext.h"

#include <QHttpServer>

AdminApi::AdminApi(DevContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void AdminApi::registerRoutes(QHttpServer &server)
{
    Q_UNUSED(server);
}
