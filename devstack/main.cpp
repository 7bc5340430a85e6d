// The local stand-in of the hosted backend and the assistant server.
#include "devstack/core/Server.h"

#include "base/Log.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <cstdio>

#include <sys/resource.h>

using namespace wenu;
using namespace wenu::devstack;

namespace {

// Secrets may come from the environment so that they stay out of the process list.
QString optionOrEnvironment(const QCommandLineParser &parser, const QString &option, const char *variable)
{
    // An option that is given wins even when its value is empty. If neither source has a value the
    // result is empty, which main() refuses for the secret and the keys.
    if (parser.isSet(option))
        return parser.value(option);
    return qEnvironmentVariable(variable);
}

// An API key is itself a token with a role claim, so it verifies only where the same secret is
// set.
QByteArray mintKey(const QByteArray &secret, const QString &role)
{
    Jwt jwt;
    jwt.setSecret(secret);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The key expires ten years of 365 days after now, which is 315360000 seconds.
    return jwt.sign(QJsonObject{{QStringLiteral("iss"), QStringLiteral("supabase-devstack")},
                                {QStringLiteral("role"), role},
                                {QStringLiteral("iat"), now},
                                {QStringLiteral("exp"), now + 10LL * 365 * 24 * 3600}});
}

// Qt warns when a statement that failed inside a transaction cannot be freed
// before the rollback; DevContext frees them after it, so the warning is noise.
QtMessageHandler defaultMessageHandler = nullptr;

// Passes everything else on to the handler that was active before, which main() stores when it
// installs this one.
void dropStatementNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.startsWith(QLatin1String("Unable to free statement")))
        defaultMessageHandler(type, context, message);
}

// As many descriptors as the system lets this process have, less a reserve
// for the database and files, bound the connection cap.
qint64 usableDescriptors()
{
    // Descriptors kept back from the connection cap.
    constexpr qint64 reserve = 64;
    rlimit files{};
    // If the limit cannot be read, 1024 is assumed, which leaves 960 for connections.
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return 1024 - reserve;
    // This changes the process and does not just ask: the soft limit is raised to the hard one. It
    // is read back because raising it can fail. A hard limit of 4096 gives 4032.
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    ::getrlimit(RLIMIT_NOFILE, &files);
    // A limit at or below the reserve still leaves one connection.
    return qMax<qint64>(qint64(files.rlim_cur) - reserve, 1);
}

} // namespace

// Reads the options, checks them and runs the server. The exit status is 2 for unusable options, 1
// when the server cannot start and 0 after minting a key; otherwise it is that of the event loop.
int main(int argc, char **argv)
{
    // Qt's plain poll loop: GLib's costs grow with the number of sockets, and
    // the stand-in may carry thousands. A value given in the environment holds.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // The event dispatcher is created here, so the variable above has to be set first.
    QCoreApplication app(argc, argv);
    defaultMessageHandler = qInstallMessageHandler(dropStatementNoise);
    QCoreApplication::setApplicationName(QStringLiteral("wenu-devstack"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the hosted backend and the assistant server."));
    parser.addHelpOption();
    // Every option added this way needs a value on the command line. Without a fallback, an option
    // that is not given reads as an empty string.
    const auto valueOption = [&parser](const QString &name, const QString &description, const QString &fallback = {}) {
        QCommandLineOption option(name, description, QStringLiteral("value"), fallback);
        parser.addOption(option);
    };
    valueOption(QStringLiteral("host"), QStringLiteral("Address to listen on."), QStringLiteral("127.0.0.1"));
    valueOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: a free one)."), QStringLiteral("54321"));
    valueOption(QStringLiteral("pg-host"), QStringLiteral("PostgreSQL socket directory or host."));
    valueOption(QStringLiteral("pg-port"), QStringLiteral("PostgreSQL port."), QStringLiteral("5432"));
    valueOption(QStringLiteral("pg-database"), QStringLiteral("Database holding the schema."), QStringLiteral("wenu"));
    valueOption(QStringLiteral("pg-user"), QStringLiteral("PostgreSQL superuser."));
    // The keys and the secret have no fallback: optionOrEnvironment() asks isSet(), which a
    // default does not satisfy, so one given here would never be used.
    valueOption(QStringLiteral("anon-key"), QStringLiteral("Anonymous API key (or WENU_DEVSTACK_ANON_KEY)."));
    valueOption(QStringLiteral("service-key"), QStringLiteral("Service API key (or WENU_DEVSTACK_SERVICE_KEY)."));
    valueOption(QStringLiteral("jwt-secret"), QStringLiteral("HS256 token secret (or WENU_DEVSTACK_JWT_SECRET)."));
    valueOption(QStringLiteral("access-token-lifetime"), QStringLiteral("Access token lifetime in seconds."),
                QStringLiteral("3600"));
    valueOption(QStringLiteral("site-url"),
                QStringLiteral("Where links and sign-ins return by default (default: the stand-in itself)."));
    valueOption(QStringLiteral("additional-redirect-urls"),
                QStringLiteral("Comma-separated further redirect_to targets; a final * matches any rest."));
    // The defaults come from the struct itself, so the help text and the values in force cannot
    // drift apart.
    const ServerLimits defaults;
    // The number becomes the option's default text and is parsed back by limit() below, so
    // defaults and given values pass the same check.
    const auto limitOption = [&valueOption](const char *name, const char *description, qint64 fallback) {
        valueOption(QLatin1String(name), QLatin1String(description), QString::number(fallback));
    };
    // These names have to match those passed to limit() below. A name unknown to the parser reads
    // as empty and would stop the start with the limits message.
    limitOption("max-head-bytes", "Largest request line and headers (413 beyond).", defaults.maxHeadBytes);
    limitOption("max-body-bytes", "Largest request body (413 beyond).", defaults.maxBodyBytes);
    limitOption("max-frame-bytes", "Largest websocket frame or message (closed with 1009 beyond).",
                defaults.maxFrameBytes);
    limitOption("request-log-bytes", "Size of the request log; the oldest entries go first.", defaults.requestLogBytes);
    limitOption("realtime-buffer-bytes", "Unsent bytes a realtime subscriber may hold before it is cut off.",
                defaults.realtimeBufferBytes);
    limitOption("max-broadcast-payload-bytes", "Largest realtime broadcast payload (refused beyond).",
                defaults.maxBroadcastPayloadBytes);
    limitOption("head-timeout-ms", "Time from a request's first byte to its head's end (408 beyond).",
                defaults.headTimeout.count());
    limitOption("request-timeout-ms", "Time from a request's first byte to its body's end (408 beyond).",
                defaults.requestTimeout.count());
    limitOption("idle-timeout-ms", "Time a connection may wait between requests.", defaults.idleTimeout.count());
    limitOption("max-connections", "Open connections at most; the oldest idle ones make room.",
                defaults.maxConnections);
    valueOption(QStringLiteral("mint-key"),
                QStringLiteral("Print an API key of this role (anon, service_role) signed with the secret, and exit."));
    // The options from here on are plain switches, asked with isSet().
    parser.addOption(QCommandLineOption(QStringLiteral("email-confirmation"),
                                        QStringLiteral("Sign-ups need a confirmed e-mail before they get a session.")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("cheap-password-hash"),
                           QStringLiteral("Hash new passwords with bcrypt at its lowest cost (test suites only).")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("print-port"), QStringLiteral("Print \"PORT <n>\" once listening.")));
    // Prints the help or an error about unknown options and exits by itself, so the code below
    // sees only options that were parsed.
    parser.process(app);

    QTextStream err(stderr);
    DevSettings settings;
    settings.jwtSecret = optionOrEnvironment(parser, QStringLiteral("jwt-secret"), "WENU_DEVSTACK_JWT_SECRET").toUtf8();
    // The length is that of the UTF-8 bytes. This check comes first because minting needs the
    // secret too.
    if (settings.jwtSecret.size() < 32) {
        err << "wenu-devstack: a JWT secret of at least 32 characters is required (--jwt-secret)\n";
        return 2;
    }
    // Minting comes before the checks of port and keys, so it can produce the very keys that
    // --anon-key and --service-key ask for.
    if (parser.isSet(QStringLiteral("mint-key"))) {
        const QString role = parser.value(QStringLiteral("mint-key"));
        if (role != QLatin1String("anon") && role != QLatin1String("service_role")) {
            err << "wenu-devstack: --mint-key takes anon or service_role\n";
            return 2;
        }
        // Standard output carries the key alone, while errors go to stderr, so a script can
        // capture it.
        std::fputs(mintKey(settings.jwtSecret, role).append('\n').constData(), stdout);
        return 0;
    }

    bool portOk = false;
    settings.host = parser.value(QStringLiteral("host"));
    // Fails for text that is no number and for values above 65535. The result is looked at further
    // down, with the keys.
    settings.port = parser.value(QStringLiteral("port")).toUShort(&portOk);
    settings.anonKey = optionOrEnvironment(parser, QStringLiteral("anon-key"), "WENU_DEVSTACK_ANON_KEY");
    settings.serviceKey = optionOrEnvironment(parser, QStringLiteral("service-key"), "WENU_DEVSTACK_SERVICE_KEY");
    // Text that is no number gives 0, which the check for a positive lifetime refuses.
    settings.accessTokenLifetimeSeconds = parser.value(QStringLiteral("access-token-lifetime")).toInt();
    settings.emailConfirmation = parser.isSet(QStringLiteral("email-confirmation"));
    settings.cheapPasswordHash = parser.isSet(QStringLiteral("cheap-password-hash"))
        || qEnvironmentVariable("WENU_DEVSTACK_CHEAP_PASSWORD_HASH") == QLatin1String("1");
    settings.siteUrl = parser.value(QStringLiteral("site-url"));
    // Skipping empty parts makes an option that was not given an empty list instead of a list with
    // one empty entry.
    settings.additionalRedirectUrls =
        parser.value(QStringLiteral("additional-redirect-urls")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    settings.pgHost = parser.value(QStringLiteral("pg-host"));
    settings.pgPort = parser.value(QStringLiteral("pg-port")).toInt();
    settings.pgDatabase = parser.value(QStringLiteral("pg-database"));
    settings.pgUser = parser.value(QStringLiteral("pg-user"));
    bool limitsOk = true;
    // Returns the value even when it is bad and notes the failure in limitsOk, so a single check
    // after the last limit covers them all.
    const auto limit = [&parser, &limitsOk](const char *name) {
        bool ok = false;
        const qint64 value = parser.value(QLatin1String(name)).toLongLong(&ok);
        limitsOk = limitsOk && ok && value > 0;
        return value;
    };
    ServerLimits &limits = settings.limits;
    limits.maxHeadBytes = limit("max-head-bytes");
    limits.maxBodyBytes = limit("max-body-bytes");
    limits.maxFrameBytes = limit("max-frame-bytes");
    limits.requestLogBytes = limit("request-log-bytes");
    limits.realtimeBufferBytes = limit("realtime-buffer-bytes");
    limits.maxBroadcastPayloadBytes = limit("max-broadcast-payload-bytes");
    limits.headTimeout = std::chrono::milliseconds(limit("head-timeout-ms"));
    limits.requestTimeout = std::chrono::milliseconds(limit("request-timeout-ms"));
    limits.idleTimeout = std::chrono::milliseconds(limit("idle-timeout-ms"));
    // Each connection takes a descriptor, so the cap is the smaller of the two: 4096 asked for
    // with 4032 usable gives 4032. The comparison is made in 64 bits, before narrowing to int.
    limits.maxConnections = int(qMin<qint64>(limit("max-connections"), usableDescriptors()));
    if (!limitsOk) {
        err << "wenu-devstack: limits and time-outs must be positive numbers\n";
        return 2;
    }
    // Port 0 passes, as it asks for a free port. Equal keys are refused because an anonymous
    // caller could then not be told from the service.
    if (!portOk || settings.anonKey.isEmpty() || settings.serviceKey.isEmpty()
        || settings.anonKey == settings.serviceKey || settings.accessTokenLifetimeSeconds <= 0) {
        err << "wenu-devstack: needs a valid --port, distinct --anon-key and --service-key and a positive "
               "--access-token-lifetime\n";
        return 2;
    }

    // The server takes its own copy of the settings, so the port it writes back in start() does
    // not show up in this one.
    Server server(settings);
    QString error;
    if (!server.start(&error)) {
        err << "wenu-devstack: " << error << '\n';
        return 1;
    }
    // Comes after start(), when the port is known, so a caller using --port 0 learns which one was
    // picked.
    if (parser.isSet(QStringLiteral("print-port"))) {
        std::printf("PORT %u\n", unsigned(server.port()));
        // Output to a pipe is buffered and the event loop keeps running, so without the flush a
        // waiting reader would not see the line.
        std::fflush(stdout);
    }
    // The port is asked of the server, since the local settings may still say 0.
    logLine(QStringLiteral("🚀"), QStringLiteral("Devstack"),
            QStringLiteral("Listening on http://%1:%2").arg(settings.host).arg(server.port()));
    return app.exec();
}
