/*
 * Declares a QObject with a registerRoutes entry point; the DevContext must outlive it.
 */
#pragma once

#include <QObject>

class DevContext;
class QHttpServer;

class AuthApi : public QObject
{
    Q_OBJECT
public:
    explicit AuthApi(DevContext &context, QObject *parent = nullptr);
    void registerRoutes(QHttpServer &server);

private:
    DevContext &m_context;
};
