#pragma once

#include "devstack/core/DevContext.h"
#include "devstack/rest/RestQuery.h"
#include "devstack/rest/RestSchema.h"

#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QObject>

#include <optional>

class QHttpServer;
class QHttpServerRequest;

namespace wenu::devstack {

// The REST service under /rest/v1/<table>: reads and writes of the public
// tables as the signed-in caller, so the database's row-level security decides
// what each user sees and changes.
class RestApi : public QObject
{
    Q_OBJECT
public:
    explicit RestApi(DevContext &context, QObject *parent = nullptr);
    void registerRoutes(QHttpServer &server);

    // A write: answered once it is done.
    QHttpServerResponse handle(const QString &table, const QHttpServerRequest &request);
    // A read: answered as its rows come.
    void read(const QString &table, const QHttpServerRequest &request, QHttpServerResponder &&responder);

private:
    // What a request is about, once its caller, table and query are known.
    struct Target
    {
        Caller caller;
        const RestSchema *schema = nullptr;
        const RestTable *table = nullptr;
        RestQuery query;
    };
    std::optional<Target> target(const QString &table, const QHttpServerRequest &request, QHttpServerResponse *failure,
                                 bool checkSession = true);

    // Read from the catalog on first use; a failed read is tried again on the next request.
    const RestSchema *schema(QString *error);

    DevContext &m_context;
    std::optional<RestSchema> m_schema;
};

} // namespace wenu::devstack
