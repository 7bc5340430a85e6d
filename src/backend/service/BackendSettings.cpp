/*
 * Builds the server settings in two layers, compiled-in defaults and then environment overrides,
 * and checks the backend address on request.
 */
#include "backend/service/BackendSettings.h"

#include "backend/service/BuildSettings.h"

namespace wenu {

namespace {

// An empty variable counts as unset, so the environment can replace a default but not blank it.
void override(QString &value, const char *variable)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty())
        value = fromEnvironment;
}

} // namespace

BackendSettings BackendSettings::builtIn()
{
    // Filled by position: all five fields are QString, so a swapped pair would still compile.
    return {QStringLiteral(WENU_DEFAULT_BACKEND_URL), QStringLiteral(WENU_DEFAULT_BACKEND_ANON_KEY),
            QStringLiteral(WENU_DEFAULT_ASSISTANT_URL), QStringLiteral(WENU_DEFAULT_GOOGLE_CLIENT_ID),
            QStringLiteral(WENU_DEFAULT_UPDATE_FEED_URL)};
}

BackendSettings BackendSettings::fromEnvironment()
{
    BackendSettings settings = builtIn();
    override(settings.backendUrl, "WENU_BACKEND_URL");
    override(settings.anonKey, "WENU_BACKEND_ANON_KEY");
    override(settings.assistantUrl, "WENU_ASSISTANT_URL");
    override(settings.googleClientId, "WENU_GOOGLE_CLIENT_ID");
    override(settings.updateFeedUrl, "WENU_UPDATE_FEED_URL");
    return settings;
}

std::optional<QUrl> BackendSettings::parsedBackendUrl() const
{
    // Text without a scheme fails the web test, and an address with an empty host is refused too.
    const QUrl url(backendUrl, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || !web || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace wenu
