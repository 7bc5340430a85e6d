/*
 * Puts the services behind one QHttpServer with a shared DevContext. The constructor builds them
 * and registers the logging rule and then their routes, in an order that matters because the
 * router asks its rules one after another. start() opens the database, listens through a
 * ConnectionGate and stores the real port. Requests that no rule takes end in the missing handler.
 */
#include "devstack/core/Server.h"

#include "devstack/assistant/AssistantApi.h"
#include "devstack/auth/AuthApi.h"
#include "devstack/core/AdminApi.h"
#include "devstack/core/ConnectionGate.h"
#include "devstack/core/HeadAnswer.h"
#include "devstack/realtime/RealtimeHub.h"
#include "devstack/rest/RestApi.h"

#include <QHostAddress>
#include <QHttpServerRouterRule>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

namespace wenu::devstack {

namespace {

// A router rule that never matches: the router asks every rule in order, so a
// rule placed first sees each request once before the real routes answer it.
class RequestLogRule : public QHttpServerRouterRule
{
public:
    // The path and the empty handler only satisfy the base class: matches() is overridden and
    // always declines, so neither comes into play.
    explicit RequestLogRule(DevContext &context)
        : QHttpServerRouterRule(QStringLiteral("/"),
                                [](const QRegularExpressionMatch &, const QHttpServerRequest &, QTcpSocket *) {})
        , m_context(context)
    { }

protected:
    // A request without credentials is still logged, but with an empty body.
    bool matches(const QHttpServerRequest &request, QRegularExpressionMatch *) const override
    {
        const QString path = request.url().path();
        // The admin endpoints read the log; logging them would change what they read.
        if (!path.startsWith(QLatin1String("/devstack/")))
            m_context.requestLog().append(
                LoggedRequest{methodName(request.method()), path, request.url().query(QUrl::FullyEncoded),
                              credentialed(request) ? QString::fromUtf8(request.body()) : QString()});
        return false;
    }

    // A request with neither a known key nor a token of this stand-in is
    // refused; its body is not worth keeping.
    bool credentialed(const QHttpServerRequest &request) const
    {
        const DevSettings &settings = m_context.settings();
        const QString key = QString::fromUtf8(request.value("apikey"));
        // The check for an empty key keeps a request without the header from matching a key that
        // was left unset.
        if (!key.isEmpty() && (key == settings.anonKey || key == settings.serviceKey))
            return true;
        const QByteArray authorization = request.value("Authorization").trimmed();
        // "bearer " is seven characters with its blank, in any letter case. Only the signature is
        // checked, so a request with an expired token keeps its body in the log.
        return authorization.size() > 7 && authorization.left(7).toLower() == "bearer "
            && m_context.jwt().verifySignature(authorization.mid(7).trimmed()).has_value();
    }

private:
    static QString methodName(QHttpServerRequest::Method method)
    {
        // The key is the enumerator's name, so Get becomes "GET". A value without a name gives
        // null.
        const char *key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
        return key ? QString::fromLatin1(key).toUpper() : QStringLiteral("UNKNOWN");
    }

    // Server declares its context before m_http, so the context outlives the router that holds
    // this rule.
    DevContext &m_context;
};

} // namespace

Server::Server(DevSettings settings, QObject *parent)
    : QObject(parent)
    , m_context(std::move(settings))
    , m_rest(new RestApi(m_context, this))
    , m_auth(new AuthApi(m_context, this))
    , m_assistant(new AssistantApi(m_context, this))
    , m_realtime(new RealtimeHub(m_context, this))
    , m_admin(new AdminApi(m_context, *m_realtime, this))
{
    // Has to come before any route is registered, or requests taken by earlier rules would go
    // unlogged.
    logEveryRequest();
    // Admin routes first: /auth/v1/admin/users must win over the auth service's routes.
    m_admin->registerRoutes(m_http);
    m_realtime->attach(m_http);
    m_rest->registerRoutes(m_http);
    m_auth->registerRoutes(m_http);
    m_assistant->registerRoutes(m_http);
    m_http.setMissingHandler([](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        const QHttpServerResponse missing(
            QJsonObject{{QStringLiteral("message"), QStringLiteral("no Route matched with those values")}},
            QHttpServerResponse::StatusCode::NotFound);
        // HEAD gets the length of the JSON message but not the message itself.
        if (request.method() == QHttpServerRequest::Method::Head)
            writeHeadAnswer(missing, std::move(responder));
        else
            missing.write(std::move(responder));
    });
}

Server::~Server() = default;

void Server::logEveryRequest()
{
    using Handler = std::function<void(const QHttpServerRequest &)>;
    m_http.router()->addRule<Handler>(std::make_unique<RequestLogRule>(m_context));
}

bool Server::start(QString *error)
{
    // Comes before listening, so no request is accepted while the database is still closed.
    if (!m_context.openDatabase(error))
        return false;
    const QHostAddress address(m_context.settings().host);
    // QHostAddress parses literal addresses only and looks up no names: "localhost" ends up here.
    if (address.isNull()) {
        *error = QStringLiteral("not an IP address: %1").arg(m_context.settings().host);
        return false;
    }
    auto *gate = new ConnectionGate(m_context.settings().limits, this);
    // When listening fails, m_port stays 0, which the check below turns into the error.
    if (gate->listen(address, m_context.settings().port)) {
        gate->bindTo(m_http);
        m_realtime->setConnectionGate(gate);
        m_port = gate->serverPort();
    }
    if (m_port == 0) {
        *error = QStringLiteral("cannot listen on %1:%2").arg(m_context.settings().host).arg(m_context.settings().port);
        return false;
    }
    // With port 0 the system picks one. Writing it back lets code that reads the settings see the
    // port in use.
    m_context.settings().port = m_port;
    return true;
}

} // namespace wenu::devstack
