/*
 * Declares the object that adds the admin routes; its DevContext must outlive it.
 */
#pragma once

#include <QObject>

class DevContext;
class QHttpServer;

class AdminApi : public QObject
{
    Q_OBJECT
public:
    explicit AdminApi(DevContext &context, QObject *parent = nullptr);
    void registerRoutes(QHttpServer &server);

private:
    DevContext &m_context;
};
