#pragma once

#include "devstack/rest/RestSchema.h"

#include <QHttpServerResponse>
#include <QObject>

#include <optional>

class QHttpServer;
class QHttpServerRequest;

namespace wenu::devstack {

class DevContext;

// The REST service under /rest/v1/<table>: reads and writes of the public
// tables as the signed-in caller, so the database's row-level security decides
// what each user sees and changes.
class RestApi : public QObject
{
    Q_OBJECT
public:
    explicit RestApi(DevContext &context, QObject *parent = nullptr);
    void registerRoutes(QHttpServer &server);

    QHttpServerResponse handle(const QString &table, const QHttpServerRequest &request);

private:
    // Read from the catalog on first use; a failed read is tried again on the next request.
    const RestSchema *schema(QString *error);

    DevContext &m_context;
    std::optional<RestSchema> m_schema;
};

} // namespace wenu::devstack
