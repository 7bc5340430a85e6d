/*
 * Pins down how categorize() sorts an app into a functional category by its bundle identifier and
 * display name. The table covers the order of the groups and the word boundaries with chosen
 * examples. A second test takes its inputs from the keyword lists themselves, so a keyword added
 * there is covered without a new case. The last test ties each category to its symbol.
 */
#include "model/AppCategory.h"
#include "model/ModelJson.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

struct CategorizeCase
{
    // Used as the gtest test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QString bundleId;
    QString appName;
    AppFunctionalCategory expected;
};

class CategorizeTest : public ::testing::TestWithParam<CategorizeCase>
{
};

TEST_P(CategorizeTest, FirstMatchingGroupWins)
{
    const CategorizeCase &c = GetParam();
    EXPECT_EQ(rawValue(categorize(c.bundleId, c.appName)), rawValue(c.expected));
}

using C = AppFunctionalCategory;

// Groups are tried in order, and each looks at both the identifier and the name before the next
// gets a turn. So com.spotify.client named "Chess" is a game: the name hits Games before the
// identifier can hit Entertainment. Word boundaries decide the rest: MicrosoftEdge splits between
// t and E and gives the word edge, while LedgerPro splits into Ledger and Pro, where edge stays
// hidden. Reordering groups or changing the splitting shows up here first.
INSTANTIATE_TEST_SUITE_P(
    Precedence, CategorizeTest,
    ::testing::Values(
        CategorizeCase{"Empty", "", "", C::other}, CategorizeCase{"NothingMatches", "org.example.Zq", "Zq", C::other},
        CategorizeCase{"IgnoresCase", "com.Apple.Safari", "Safari", C::browsers},
        // The Kelvin sign lower-cases to an ASCII k.
        CategorizeCase{"UnicodeLowering", QString::fromUtf8("com.apple.\u212Aeychain"), "Access", C::utilities},
        // Keywords match whole words only, so none hides inside another word.
        CategorizeCase{"LedgerIsNoEdge", "com.example.LedgerPro", "Ledger Pro", C::other},
        CategorizeCase{"PasswordIsNoWord", "com.agilebits.onepassword", "Vault", C::other},
        CategorizeCase{"OnePasswordIsAUtility", "com.1password.1password", "1Password", C::utilities},
        CategorizeCase{"ArchiveIsNoArc", "org.gnome.FileRoller.archive", "File Roller", C::other},
        CategorizeCase{"SearchIsNoArc", "org.kde.search", "Finder", C::utilities},
        CategorizeCase{"PatriotIsNoRiot", "org.patriot.app", "x", C::other},
        CategorizeCase{"GluedIdWordIsNoKeyword", "com.heroicgameslauncher.hgl", "Heroic", C::other},
        // Words end at punctuation, blanks and where a lower-case letter meets an upper-case one.
        CategorizeCase{"EdgeAlone", "com.microsoft.Edge", "Edge", C::browsers},
        CategorizeCase{"MicrosoftEdge", "microsoft-edge", "Microsoft Edge", C::browsers},
        CategorizeCase{"EdgeInCamelCase", "com.microsoft.MicrosoftEdge", "", C::browsers},
        CategorizeCase{"ChromiumInCamelCase", "io.github.ungoogled_software.UngoogledChromium", "", C::browsers},
        CategorizeCase{"KeywordAcrossCamelCase", "com.example.IntelliJ-IDEA", "", C::productivity},
        // A plural ending still matches.
        CategorizeCase{"PluralName", "org.example.launcher", "Heroic Games Launcher", C::games},
        CategorizeCase{"PluralNameOfALaterGroup", "org.example.todo", "Reminders", C::productivity},
        CategorizeCase{"XcodeBeforeAppleDt", "com.apple.dt.Xcode", "Xcode", C::productivity},
        CategorizeCase{"AppleDtIsUtility", "com.apple.dt.Instruments", "Instruments", C::utilities},
        CategorizeCase{"NameTv", "org.example.player", "TV", C::entertainment},
        CategorizeCase{"NameSystemLast", "org.example.mon", "System Monitor", C::utilities},
        CategorizeCase{"EarlierGroupWinsOverBundleHit", "com.tinyspeck.slack", "Twitter", C::social},
        CategorizeCase{"BundleOfLaterGroupLosesToNameOfEarlier", "com.spotify.client", "Chess", C::games},
        CategorizeCase{"GameStoreDomain", "com.gog.com.galaxy", "Galaxy", C::games},
        CategorizeCase{"SecondGameStore", "io.itch.io.app", "itch", C::games},
        CategorizeCase{"StreamingDomain", "tv.pluto.tv.desktop", "Pluto", C::entertainment},
        CategorizeCase{"CandyCrushWithSpace", "", "Candy Crush Saga", C::games},
        CategorizeCase{"Communication", "org.telegram.desktop", "Telegram", C::communication},
        CategorizeCase{"ProductivityName", "org.example.x", "Visual Studio", C::productivity},
        CategorizeCase{"UtilityBundle", "org.keepassxc.KeePassXC.keychain", "KeePassXC", C::utilities}),
    [](const auto &info) { return std::string(info.param.name); });

// Every keyword of every group: standing as a word of the identifier or the
// name it gives its group; glued inside a longer word it gives nothing.
TEST(AppFunctionalCategory, EveryKeywordMatchesAsAWordAndNeverInsideOne)
{
    // A keyword must lead to its own group even though earlier groups are tried first. A new
    // keyword that an earlier group already matches therefore fails this test.
    for (const AppFunctionalCategory category : allCases<AppFunctionalCategory>()) {
        for (const QStringView keyword : bundleKeywords(category)) {
            const QString word = keyword.toString();
            // The surrounding text, org.example and Zq, matches no group, so the result can come
            // only from the keyword.
            EXPECT_EQ(rawValue(categorize("org.example." + word, "Zq")), rawValue(category)) << word.toStdString();
            // Upper case and a following segment show that neither letter case nor the position at
            // the end matters.
            EXPECT_EQ(rawValue(categorize("org.example." + word.toUpper() + ".App", "Zq")), rawValue(category))
                << word.toStdString();
            // With a q on both sides there is no punctuation, blank or change of case at the
            // keyword's edges, so it is no longer a word and the result falls back to other.
            EXPECT_EQ(rawValue(categorize("org.example.q" + word + "q", "Zq")), rawValue(C::other))
                << word.toStdString();
        }
        for (const QStringView keyword : nameKeywords(category)) {
            const QString word = keyword.toString();
            // Here the keyword stands in the name between blanks, and the identifier is the
            // neutral one. This also requires that neither "My" nor "app" is a keyword.
            EXPECT_EQ(rawValue(categorize("org.example.zq", "My " + word + " app")), rawValue(category))
                << word.toStdString();
            EXPECT_EQ(rawValue(categorize("org.example.zq", "q" + word + "q")), rawValue(C::other))
                << word.toStdString();
        }
    }
    // other is what remains when no group matches, so it has no identifier keywords of its own.
    EXPECT_TRUE(bundleKeywords(C::other).isEmpty());
}

TEST(AppFunctionalCategory, EachGroupHasItsSymbol)
{
    // Listed in the order of allCases(). A new category needs its symbol at the same position, or
    // each one after it is compared with the wrong entry.
    const QStringList symbols{"bubble.left.and.bubble.right.fill",
                              "gamecontroller.fill",
                              "play.tv.fill",
                              "globe",
                              "message.fill",
                              "doc.text.fill",
                              "wrench.and.screwdriver.fill",
                              "square.grid.2x2.fill"};
    const QList<AppFunctionalCategory> cases = allCases<AppFunctionalCategory>();
    // Fatal on purpose, because the loop indexes symbols by the position in cases and would run
    // past its end if the list were shorter.
    ASSERT_EQ(cases.size(), symbols.size());
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(symbolName(cases[i]), symbols[i]);
}

} // namespace
