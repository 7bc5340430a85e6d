#include "model/AppCategory.h"
#include "model/ModelJson.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

struct CategorizeCase
{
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

INSTANTIATE_TEST_SUITE_P(
    Precedence, CategorizeTest,
    ::testing::Values(
        CategorizeCase{"Empty", "", "", C::other}, CategorizeCase{"NothingMatches", "org.example.Zq", "Zq", C::other},
        CategorizeCase{"IgnoresCase", "com.Apple.Safari", "Safari", C::browsers},
        // The Kelvin sign lower-cases to an ASCII k.
        CategorizeCase{"UnicodeLowering", QString::fromUtf8("com.apple.\u212Aeychain"), "Access", C::utilities},
        CategorizeCase{"PasswordHitsWord", "com.agilebits.onepassword", "Vault", C::productivity},
        CategorizeCase{"OnePasswordIsProductivityToo", "com.1password.1password", "1Password", C::productivity},
        CategorizeCase{"XcodeBeforeAppleDt", "com.apple.dt.Xcode", "Xcode", C::productivity},
        CategorizeCase{"AppleDtIsUtility", "com.apple.dt.Instruments", "Instruments", C::utilities},
        CategorizeCase{"ArchiveIsBrowser", "org.gnome.FileRoller.archive", "File Roller", C::browsers},
        CategorizeCase{"SearchIsBrowser", "org.kde.search", "Finder", C::browsers},
        CategorizeCase{"NameTv", "org.example.player", "TV", C::entertainment},
        CategorizeCase{"NameSystemLast", "org.example.mon", "System Monitor", C::utilities},
        CategorizeCase{"RiotInPatriot", "org.patriot.app", "x", C::games},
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

TEST(AppFunctionalCategory, EachGroupHasItsSymbol)
{
    const QStringList symbols{"bubble.left.and.bubble.right.fill",
                              "gamecontroller.fill",
                              "play.tv.fill",
                              "globe",
                              "message.fill",
                              "doc.text.fill",
                              "wrench.and.screwdriver.fill",
                              "square.grid.2x2.fill"};
    const QList<AppFunctionalCategory> cases = allCases<AppFunctionalCategory>();
    ASSERT_EQ(cases.size(), symbols.size());
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(symbolName(cases[i]), symbols[i]);
}

} // namespace
