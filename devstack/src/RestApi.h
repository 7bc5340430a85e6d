/*
 * Declares a QObject that takes a server in registerRoutes and borrows its DevContext.
 */
#pragma once

#include <QObject>

class DevContext;
class QHttpServer;

class RestApi : public QObject
{
    Q_OBJECT
public:
    explicit RestApi(DevContext &context, QObject *parent = nullptr);
    void registerRoutes(QHttpServer &server);

private:
    DevContext &m_context;
};
