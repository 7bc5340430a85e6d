#include "screens/signin/AuthErrorMessage.h"

namespace wenu {

QString mapAuthErrorMessage(const QString &description)
{
    static const struct
    {
        const char *pattern;
        const char *message;
    } rules[] = {
        {"invalid login credentials", "Invalid email or password"},
        {"invalid_credentials", "Invalid email or password"},
        {"email not confirmed", "Please confirm your email before signing in"},
        {"user already registered", "An account with this email already exists"},
        {"weak password", "Password must be at least 6 characters"},
        {"password", "Password must be at least 6 characters"},
        {"network", "Network error. Please check your connection."},
        {"connection", "Network error. Please check your connection."},
    };
    const QString lower = description.toLower();
    for (const auto &rule : rules) {
        if (lower.contains(QLatin1String(rule.pattern)))
            return QString::fromUtf8(rule.message);
    }
    return description;
}

} // namespace wenu
