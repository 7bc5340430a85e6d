// The insights drawer's failed loads, against a server that answers badly.
#include "support/AwaitTask.h"
#include "support/FixedTokenSource.h"
#include "support/ScriptedHttpServer.h"

#include "assistant/InsightsService.h"
#include "base/ManualClock.h"
#include "screens/chat/InsightsDrawer.h"
#include "state/insights/InsightState.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

// The error names what failed before the reason, which alone ("The data
// couldn't be read…") does not say it.
TEST(InsightsDrawerLoad, AFailedLoadSaysTheNotificationsCouldNotBeLoadedAndWhy)
{
    // The server comes first because the service is built with its address, and the drawer comes
    // last because it takes the service, state and clock.
    ScriptedHttpServer server;
    FixedTokenSource tokens{QStringLiteral("secret-token")};
    QTemporaryDir settingsDir;
    QSettings defaults{settingsDir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    InsightsService service{server.url().toString(), tokens, defaults};
    InsightState state;
    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)};
    InsightsDrawer drawer{service, state, clock};

    // The first answer succeeds as HTTP and is valid JSON, but its recommendations are text, so
    // decoding fails. The second fails by its status alone, with an empty body. Both must carry
    // the same opening words before their own reason.
    const std::pair<QByteArray, QString> cases[] = {
        {ScriptedHttpServer::answer(200, R"({"recommendations": "many"})"),
         QStringLiteral("Couldn't load your notifications: The data couldn't be read because it isn't in the "
                        "correct format.")},
        {ScriptedHttpServer::answer(500, ""), QStringLiteral("Couldn't load your notifications: HTTP error: 500")},
    };
    // Both cases share one drawer, so the second also shows that a new failure replaces the
    // earlier text.
    for (const auto &[answer, shown] : cases) {
        server.respond(ScriptedHttpServer::Mode::answerAndClose, answer);
        // The load is started directly, without presenting the drawer, and awaited so that the
        // content and error are final when read. The answer has to be scripted before this call.
        awaitTask(drawer.loadInsights(true));
        EXPECT_EQ(drawer.content(), InsightsDrawer::Content::error);
        EXPECT_EQ(drawer.loadError(), shown);
    }
}

} // namespace
