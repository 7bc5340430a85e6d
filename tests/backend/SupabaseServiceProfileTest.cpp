/*
 * Runs the service's single-field profile operations against a devstack backend: display name,
 * timezone and connected apps. Most tests create users, prepare the row with SQL that bypasses the
 * service, store a session, clear the captured traffic and then wait for service calls. Results
 * are checked in the returned value, the log lines, the recorded requests and the column as SQL
 * sees it. In the race tests the log sink also drives the scenario: a line the service logs
 * between its read and its write triggers a competing change, so those log texts are part of the
 * control flow.
 */
#include "support/SupabaseServiceFixture.h"

#include <QJsonDocument>
#include <QVariant>

#include <functional>
#include <utility>

using namespace wenu;

namespace {

// Sets a profiles column of user; an absent value writes null.
void setProfileColumn(const Devstack &devstack, const Devstack::User &user, const QString &column,
                      const std::optional<QString> &value)
{
    // The column name is spliced into the text because SQL can't bind an identifier; the value and
    // the id are bound. A null QString inside a present optional is turned into empty text, so a
    // case can write QString() for "" and std::nullopt for SQL NULL.
    devstack.sql(
        QStringLiteral("UPDATE public.profiles SET %1 = ? WHERE user_id = ?::uuid").arg(column),
        {value ? QVariant(value->isNull() ? QStringLiteral("") : *value) : QVariant(QMetaType::fromType<QString>()),
         user.id});
}

// Reads the column past the service, so a check doesn't depend on the code under test or on who is
// signed in.
std::optional<QString> profileColumn(const Devstack &devstack, const Devstack::User &user, const QString &column)
{
    const QJsonArray rows = devstack.sql(
        QStringLiteral("SELECT %1 AS value FROM public.profiles WHERE user_id = ?::uuid").arg(column), {user.id});
    // Needs an existing profiles row for the user: first() on an empty array is invalid.
    const QJsonValue value = rows.first()[QLatin1String("value")];
    // Keeps NULL and empty text apart: NULL gives an absent optional, "" a present one.
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// --- display name -------------------------------------------------------------

struct DisplayNameCase
{
    // Becomes the test's name suffix, so it must be unique in the suite and hold just letters,
    // digits and underscores.
    const char *name;
    // Absent stores NULL, QString() stores empty text. Qt compares null and empty strings as
    // equal, so the "" read back still matches QString().
    std::optional<QString> profileName;
    QJsonObject metadata;
    // Absent and empty lead to different results: no email ends at "Wenu User", an empty one at an
    // empty name.
    std::optional<QString> email;
    QString expected;
};

class SupabaseDisplayName : public SupabaseServiceDevstack, public testing::WithParamInterface<DisplayNameCase>
{
};

TEST_P(SupabaseDisplayName, FallsBackFromProfileToMetadataToEmail)
{
    // The reference stays valid for the whole test, since the parameter belongs to the test
    // framework.
    const DisplayNameCase &c = GetParam();
    const auto ada = createUser(QStringLiteral("ada@example.test"));
    setProfileColumn(devstack, ada, QStringLiteral("display_name"), c.profileName);
    AuthUser user;
    user.email = c.email;
    user.userMetadata = c.metadata;
    storeSessionFor(ada, user);

    const Profile profile = expectOk(awaitTask(service->fetchDisplayName()));
    EXPECT_EQ(profile.displayName, c.expected);
    EXPECT_EQ(profile.workedSecondsToday, 0);
    // The stored name alone, without fallbacks.
    EXPECT_EQ(expectOk(awaitTask(service->fetchProfileDisplayName())), c.profileName);
}

// A candidate has to be non-empty text to win. With display_name 42, full_name "" and name
// "Named", the number and the empty text are skipped and "Named" results.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, SupabaseDisplayName,
    testing::Values(
        DisplayNameCase{"profile_name", QStringLiteral("Ada L."), QJsonObject{{"display_name", "Meta"}},
                        QStringLiteral("ada@example.test"), QStringLiteral("Ada L.")},
        DisplayNameCase{"empty_profile_name_then_full_name", QString(), QJsonObject{{"full_name", "Ada Lovelace"}},
                        QStringLiteral("ada@example.test"), QStringLiteral("Ada Lovelace")},
        DisplayNameCase{"metadata_display_name_first", std::nullopt,
                        QJsonObject{{"name", "N"}, {"full_name", "F"}, {"display_name", "D"}},
                        QStringLiteral("ada@example.test"), QStringLiteral("D")},
        DisplayNameCase{"number_and_empty_text_passed_over", std::nullopt,
                        QJsonObject{{"display_name", 42}, {"full_name", ""}, {"name", "Named"}},
                        QStringLiteral("ada@example.test"), QStringLiteral("Named")},
        DisplayNameCase{"email_local_part", std::nullopt, QJsonObject{}, QStringLiteral("ada.l@example.test"),
                        QStringLiteral("ada.l")},
        DisplayNameCase{"email_without_at_sign", std::nullopt, QJsonObject{}, QStringLiteral("ada"),
                        QStringLiteral("ada")},
        // An empty address is an address: its local part is the empty text.
        DisplayNameCase{"empty_email", std::nullopt, QJsonObject{}, QString(), QString()},
        DisplayNameCase{"no_email", std::nullopt, QJsonObject{}, std::nullopt, QStringLiteral("Wenu User")}),
    [](const auto &info) { return std::string(info.param.name); });

// --- the single fields --------------------------------------------------------

TEST_F(SupabaseServiceDevstack, FieldsAreReadAndWrittenForTheSignedInUserOnly)
{
    const auto ada = createUser(QStringLiteral("ada@example.test"));
    // Bob is the control: an update without a user filter would change his row too, which the last
    // two checks would catch.
    const auto bob = createUser(QStringLiteral("bob@example.test"));
    signIn(ada);
    EXPECT_EQ(expectOk(awaitTask(service->fetchTimezone())), std::nullopt);
    // Drops the traffic of sign-in and the first read, so the exact comparisons below see the two
    // updates alone.
    devstack.clearRequestLog();
    logs.clear();

    expectOk(awaitTask(service->updateTimezone(QStringLiteral("Europe/Berlin"))));
    // The surrounding spaces must survive the write, the log line and both reads; trimming
    // anywhere would fail the test.
    expectOk(awaitTask(service->updateProfileDisplayName(QStringLiteral("  Ada  "))));
    EXPECT_EQ(logs,
              (QStringList{QStringLiteral("✅ [SupabaseService] Profile timezone updated to: Europe/Berlin"),
                           QStringLiteral("✅ [SupabaseService] Profile display name updated to:   Ada  ")}));
    const auto writes = requestsTo(QStringLiteral("/rest/v1/profiles"), QStringLiteral("PATCH"));
    // Stops here on a wrong count, because the next checks index into the list.
    ASSERT_EQ(writes.size(), 2);
    // The body holds the one changed column, so an update can't overwrite other fields of the row.
    EXPECT_EQ(QJsonDocument::fromJson(writes[0]["body"].toString().toUtf8()).object(),
              (QJsonObject{{"timezone", "Europe/Berlin"}}));
    // An exact match, so parameter order counts, as does the lower-case form of the id.
    EXPECT_EQ(writes[0]["query"].toString(), QStringLiteral("select=user_id&user_id=eq.") + ada.id.toLower());

    EXPECT_EQ(expectOk(awaitTask(service->fetchTimezone())), "Europe/Berlin");
    EXPECT_EQ(expectOk(awaitTask(service->fetchProfileDisplayName())), "  Ada  ");
    EXPECT_EQ(expectOk(awaitTask(service->fetchDisplayName())).displayName, "  Ada  ");
    EXPECT_EQ(profileColumn(devstack, bob, QStringLiteral("timezone")), std::nullopt);
    EXPECT_EQ(profileColumn(devstack, bob, QStringLiteral("display_name")), std::nullopt);
}

TEST_F(SupabaseServiceDevstack, SignedOutFieldOperationsFailOrLogWithoutARequest)
{
    devstack.clearRequestLog();
    logs.clear();
    // Without a session these five calls return a typed error, while the four after them yield an
    // empty or false result.
    EXPECT_TRUE(expectError(awaitTask(service->fetchDisplayName())).isNotAuthenticated());
    EXPECT_TRUE(expectError(awaitTask(service->fetchTimezone())).isNotAuthenticated());
    EXPECT_TRUE(expectError(awaitTask(service->updateTimezone(QStringLiteral("UTC")))).isNotAuthenticated());
    EXPECT_TRUE(expectError(awaitTask(service->fetchProfileDisplayName())).isNotAuthenticated());
    EXPECT_TRUE(expectError(awaitTask(service->updateProfileDisplayName(QStringLiteral("Ada")))).isNotAuthenticated());
    EXPECT_EQ(awaitTask(service->fetchConnectedApps()), std::nullopt);
    QCoro::waitFor(service->registerDesktopApp());
    EXPECT_FALSE(awaitTask(service->isOAuthUser()));
    EXPECT_EQ(awaitTask(service->getAuthProvider()), std::nullopt);

    // One line in total for the nine calls above.
    EXPECT_EQ(logs, QStringList{QStringLiteral("❌ [ConnectedApps] No user ID available")});
    // The missing session is noticed before anything is sent.
    EXPECT_TRUE(devstack.requestLog().isEmpty());
}

TEST_F(SupabaseServiceDevstack, WithoutAProfileRowReadsFailAndNothingIsWritten)
{
    const auto ada = createUser(QStringLiteral("ada@example.test"));
    signIn(ada);
    // Runs after sign-in, so the session is valid and the missing row is the sole reason for the
    // failures.
    devstack.sql(QStringLiteral("DELETE FROM public.profiles WHERE user_id = ?::uuid"), {ada.id});
    logs.clear();

    for (const ServiceError &error :
         {expectError(awaitTask(service->fetchDisplayName())), expectError(awaitTask(service->fetchTimezone()))}) {
        // Must hold before the next line dereferences the result of as().
        ASSERT_TRUE(error.as<BackendError>()) << error.description().toStdString();
        // 406 is PostgREST's answer when a single object is requested and no row matches.
        EXPECT_EQ(error.as<BackendError>()->httpStatus, 406);
    }
    EXPECT_EQ(awaitTask(service->fetchConnectedApps()), std::nullopt);
    // Clears the requests but keeps the logs, which still hold the line from fetchConnectedApps.
    devstack.clearRequestLog();
    QCoro::waitFor(service->registerDesktopApp());
    // Registration reads first and gives up when that fails, so no update follows.
    EXPECT_TRUE(requestsTo(QStringLiteral("/rest/v1/profiles"), QStringLiteral("PATCH")).isEmpty());

    // One line from fetchConnectedApps, then three from registerDesktopApp.
    ASSERT_EQ(logs.size(), 4);
    EXPECT_TRUE(
        logs[0].startsWith(QStringLiteral("❌ [ConnectedApps] Error getting connected_apps: BackendError(status: 406")));
    EXPECT_EQ(logs[1], QStringLiteral("🖥️ [ConnectedApps] Updating for user: ") + ada.id.toLower());
    EXPECT_TRUE(logs[2].startsWith(
        QStringLiteral("❌ [ConnectedApps] Error updating connected_apps: BackendError(status: 406")));
    EXPECT_TRUE(logs[3].startsWith(QStringLiteral("❌ [ConnectedApps] Error details: ")));
}

// --- connected apps -----------------------------------------------------------

struct ConnectedAppsCase
{
    const char *name;
    // Absent stores NULL, which the service reports as "none".
    std::optional<QString> stored;
    QString current; // as read and logged
    std::optional<QString> written; // absent: no write
};

class SupabaseConnectedApps : public SupabaseServiceDevstack, public testing::WithParamInterface<ConnectedAppsCase>
{
};

TEST_P(SupabaseConnectedApps, RegisteringTheDesktopMovesToTheNextValue)
{
    const ConnectedAppsCase &c = GetParam();
    const auto ada = createUser(QStringLiteral("ada@example.test"));
    // Values the column would refuse stand for what another client might store.
    devstack.sql(QStringLiteral("ALTER TABLE public.profiles DROP CONSTRAINT profiles_connected_apps_check"));
    setProfileColumn(devstack, ada, QStringLiteral("connected_apps"), c.stored);
    signIn(ada);
    EXPECT_EQ(awaitTask(service->fetchConnectedApps()), c.current);
    devstack.clearRequestLog();
    logs.clear();

    QCoro::waitFor(service->registerDesktopApp());
    const QString tag = QStringLiteral("🖥️ [ConnectedApps] ");
    QStringList expected{tag + QStringLiteral("Updating for user: ") + ada.id.toLower(),
                         tag + QStringLiteral("Current value: ") + c.current};
    if (c.written)
        expected << tag + QStringLiteral("Updated from '%1' to '%2'").arg(c.current, *c.written);
    else
        expected << tag + QStringLiteral("Already set to '%1', no update needed").arg(c.current);
    EXPECT_EQ(logs, expected);
    // An unchanged value must cause no request at all, not a write of the same value.
    EXPECT_EQ(requestsTo(QStringLiteral("/rest/v1/profiles"), QStringLiteral("PATCH")).size(), c.written ? 1 : 0);
    EXPECT_EQ(profileColumn(devstack, ada, QStringLiteral("connected_apps")), c.written ? c.written : c.stored);
}

// "mobile" becomes "both", "desktop" and "both" stay, and anything else becomes "desktop". The
// match is case-sensitive: "Mobile" counts as unknown and ends as "desktop", not "both".
INSTANTIATE_TEST_SUITE_P(
    Transitions, SupabaseConnectedApps,
    testing::Values(ConnectedAppsCase{"null", std::nullopt, "none", QStringLiteral("desktop")},
                    ConnectedAppsCase{"none", QStringLiteral("none"), "none", QStringLiteral("desktop")},
                    ConnectedAppsCase{"mobile", QStringLiteral("mobile"), "mobile", QStringLiteral("both")},
                    ConnectedAppsCase{"desktop", QStringLiteral("desktop"), "desktop", std::nullopt},
                    ConnectedAppsCase{"both", QStringLiteral("both"), "both", std::nullopt},
                    ConnectedAppsCase{"other_case", QStringLiteral("Mobile"), "Mobile", QStringLiteral("desktop")},
                    ConnectedAppsCase{"unknown", QStringLiteral("tablet"), "tablet", QStringLiteral("desktop")}),
    [](const auto &info) { return std::string(info.param.name); });

// Runs hook on the first log line equal to line, while still capturing every line.
void onLogLine(QStringList &logs, const QString &line, std::function<void()> hook)
{
    // Replaces the current sink, so it has to append the lines itself. The list is held by
    // reference and must outlive the sink; line and hook are owned by the lambda.
    setLogSink([&logs, line, hook = std::move(hook)](const QString &logged) mutable {
        logs.append(logged);
        // The exchange empties hook before running it, so a later equal line, or one logged by the
        // hook itself, doesn't fire it again.
        if (logged == line && hook)
            std::exchange(hook, nullptr)();
    });
}

struct ConnectedAppsRace
{
    const char *name;
    QString phoneWrites; // between the desktop's read of "none" and its write
    QStringList afterRace; // the log lines after the first "Current value"
    // The column once registration has finished, with both writers' changes combined.
    QString finalValue;
};

class SupabaseConnectedAppsRace : public SupabaseServiceDevstack, public testing::WithParamInterface<ConnectedAppsRace>
{
};

// The phone's write between the desktop's read and write is kept: the guarded
// write finds nothing to change, and the desktop reads the new value again.
TEST_P(SupabaseConnectedAppsRace, APhonesWriteInBetweenIsNotLost)
{
    const ConnectedAppsRace &c = GetParam();
    const auto ada = createUser(QStringLiteral("ada@example.test"));
    setProfileColumn(devstack, ada, QStringLiteral("connected_apps"), QStringLiteral("none"));
    signIn(ada);
    const QString tag = QStringLiteral("🖥️ [ConnectedApps] ");
    // The hook runs inside the service's log call, so the phone's value is in the table before the
    // desktop goes on to write.
    onLogLine(logs, tag + QStringLiteral("Current value: none"),
              [&] { setProfileColumn(devstack, ada, QStringLiteral("connected_apps"), c.phoneWrites); });
    devstack.clearRequestLog();

    QCoro::waitFor(service->registerDesktopApp());
    const qsizetype first = logs.indexOf(tag + QStringLiteral("Current value: none"));
    // Without a match, first would be -1 and mid(0) would compare the whole log.
    ASSERT_GE(first, 0);
    EXPECT_EQ(logs.mid(first + 1), c.afterRace);
    EXPECT_EQ(profileColumn(devstack, ada, QStringLiteral("connected_apps")), c.finalValue);
}

// In the first case the desktop reads "none", the phone stores "mobile", the guarded write matches
// no row, and the second read leads to "both". In the second case the second read already finds
// "both", so no write follows.
INSTANTIATE_TEST_SUITE_P(
    Races, SupabaseConnectedAppsRace,
    testing::Values(ConnectedAppsRace{"phoneAddsItself",
                                      "mobile",
                                      {"🖥️ [ConnectedApps] Value changed meanwhile - reading it again",
                                       "🖥️ [ConnectedApps] Current value: mobile",
                                       "🖥️ [ConnectedApps] Updated from 'mobile' to 'both'"},
                                      "both"},
                    ConnectedAppsRace{"alreadyBoth",
                                      "both",
                                      {"🖥️ [ConnectedApps] Value changed meanwhile - reading it again",
                                       "🖥️ [ConnectedApps] Current value: both",
                                       "🖥️ [ConnectedApps] Already set to 'both', no update needed"},
                                      "both"}),
    [](const auto &info) { return std::string(info.param.name); });

// A value that changes before every write is left to the other writer after a
// few rounds, and reported as a failure.
TEST_F(SupabaseServiceDevstack, ConnectedAppsThatKeepChangingAreLeftAlone)
{
    const auto ada = createUser(QStringLiteral("ada@example.test"));
    // Values such as "v0" would otherwise be refused by the column's check.
    devstack.sql(QStringLiteral("ALTER TABLE public.profiles DROP CONSTRAINT profiles_connected_apps_check"));
    setProfileColumn(devstack, ada, QStringLiteral("connected_apps"), QStringLiteral("v0"));
    signIn(ada);
    int round = 0;
    // Matches the prefix rather than one value, so each read is followed by a change: v0 is read
    // and v1 stored, v1 read and v2 stored, v2 read and v3 stored.
    setLogSink([&](const QString &line) {
        logs.append(line);
        if (line.startsWith(QStringLiteral("🖥️ [ConnectedApps] Current value: ")))
            setProfileColumn(devstack, ada, QStringLiteral("connected_apps"), QStringLiteral("v%1").arg(++round));
    });

    QCoro::waitFor(service->registerDesktopApp());
    // Counts the reads, which pins the limit at three attempts.
    EXPECT_EQ(round, 3);
    // The other writer's last value stands; none of the desktop's writes got through.
    EXPECT_EQ(profileColumn(devstack, ada, QStringLiteral("connected_apps")), QStringLiteral("v3"));
    EXPECT_EQ(logs.mid(logs.size() - 2),
              (QStringList{
                  "❌ [ConnectedApps] Error updating connected_apps: connected_apps kept changing while it was written",
                  "❌ [ConnectedApps] Error details: connected_apps kept changing while it was written"}));
}

// A session that is gone by the time of the write (here its refresh is refused)
// fails the write as not authenticated; nothing goes out with the anonymous key.
TEST_F(SupabaseServiceDevstack, AWriteAfterTheSessionVanishedIsNotSentAnonymously)
{
    const auto ada = createUser(QStringLiteral("ada@example.test"));
    storeSessionFor(ada, AuthUser{});
    // The read succeeds with a valid session; moving the clock two hours on from inside the log
    // call makes it expire just before the write.
    onLogLine(logs, QStringLiteral("🖥️ [ConnectedApps] Current value: none"),
              [&] { clock.advance(std::chrono::hours(2)); });
    devstack.clearRequestLog();

    QCoro::waitFor(service->registerDesktopApp());
    EXPECT_TRUE(requestsTo(QStringLiteral("/rest/v1/profiles"), QStringLiteral("PATCH")).isEmpty());
    EXPECT_EQ(logs.mid(logs.size() - 2),
              (QStringList{"❌ [ConnectedApps] Error updating connected_apps: SupabaseError.notAuthenticated",
                           "❌ [ConnectedApps] Error details: User not authenticated"}))
        << logs.join(QLatin1Char('\n')).toStdString();
    // Still NULL, which the service had logged as "none".
    EXPECT_EQ(profileColumn(devstack, ada, QStringLiteral("connected_apps")), std::nullopt);
    // The refused refresh also removes the stored session, leaving the user signed out.
    EXPECT_FALSE(service->auth()->session());
}

} // namespace
