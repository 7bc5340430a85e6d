/*
 * Checks how the backend settings come together from built-in values and environment variables,
 * and which addresses count as a backend URL. Variables are set through a scoped helper, so each
 * block sees its own environment and leaves the old one behind. The last test follows an unusable
 * address into the service's constructor, which must end the process.
 */
#include "backend/service/BackendSettings.h"
#include "backend/auth/InMemorySessionStore.h"
#include "backend/service/SupabaseService.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept and the destructor reads it again, so the name must outlive the
    // object, as a string literal does.
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

TEST(BackendSettings, NonEmptyEnvironmentVariablesOverrideTheBuiltInValues)
{
    const BackendSettings builtIn = BackendSettings::builtIn();
    EXPECT_FALSE(builtIn.backendUrl.isEmpty());
    {
        const ScopedEnvironment url("WENU_BACKEND_URL", "https://project.example.test");
        const ScopedEnvironment key("WENU_BACKEND_ANON_KEY", "key-from-environment");
        // Set but empty, so the built-in assistant address must survive.
        const ScopedEnvironment assistant("WENU_ASSISTANT_URL", "");
        const ScopedEnvironment google("WENU_GOOGLE_CLIENT_ID", "client-id");
        const ScopedEnvironment feed("WENU_UPDATE_FEED_URL", "https://updates.example.test/appcast.xml");
        const BackendSettings settings = BackendSettings::fromEnvironment();
        EXPECT_EQ(settings.backendUrl, "https://project.example.test");
        EXPECT_EQ(settings.anonKey, "key-from-environment");
        EXPECT_EQ(settings.assistantUrl, builtIn.assistantUrl);
        EXPECT_EQ(settings.googleClientId, "client-id");
        EXPECT_EQ(settings.updateFeedUrl, "https://updates.example.test/appcast.xml");
    }
    {
        const ScopedEnvironment url("WENU_BACKEND_URL", "");
        EXPECT_EQ(BackendSettings::fromEnvironment().backendUrl, builtIn.backendUrl);
    }
}

TEST(BackendSettings, OnlyWebAddressesWithAHostAreBackendUrls)
{
    const struct
    {
        const char *text;
        bool usable;
    } cases[] = {
        {"http://127.0.0.1:54321", true},
        {"https://abc.supabase.co", true},
        {"https://abc.supabase.co/", true},
        {"", false},
        {"not a url", false},
        {"127.0.0.1:54321", false},
        {"http://", false},
        {"ftp://files.example.test", false},
        {"wenudesktop://auth/callback", false},
    };
    for (const auto &c : cases) {
        BackendSettings settings;
        settings.backendUrl = QString::fromUtf8(c.text);
        EXPECT_EQ(settings.parsedBackendUrl().has_value(), c.usable) << c.text;
    }
}

TEST(SupabaseServiceDeathTest, AnUnusableBackendUrlStopsTheProgram)
{
    // The threadsafe style runs the test binary afresh for the child instead of continuing from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BackendSettings settings;
    settings.backendUrl = QStringLiteral("not a url");
    InMemorySessionStore store;
    EXPECT_DEATH({ SupabaseService service(settings, &store); }, "Invalid Supabase URL: not a url");
}

} // namespace
