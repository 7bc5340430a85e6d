/*
 * Declares a route-registering QObject that borrows its DevContext, which must outlive it.
 */
#pragma once

#include <QObject>

class DevContext;
class QHttpServer;

class AssistantApi : public QObject
{
    Q_OBJECT
public:
    explicit AssistantApi(DevContext &context, QObject *parent = nullptr);
    void registerRoutes(QHttpServer &server);

private:
    DevContext &m_context;
};
