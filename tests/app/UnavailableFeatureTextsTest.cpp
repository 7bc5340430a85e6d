/*
 * Checks that featuresOffTexts() makes one sentence per missing feature, with a phrase for the
 * feature followed by the given reason, and returns nothing when no feature is missing.
 */
#include "app/UnavailableFeatureTexts.h"

using namespace wenu;

TEST(UnavailableFeatureTexts, SayWhatIsOffAndWhyInPlainWords)
{
    const UnavailableFeatures off = {
        {PlatformFeature::frontApplication,
         QStringLiteral("this Wayland desktop does not let apps see which window is in front")},
        {PlatformFeature::idleTime,
         QStringLiteral("this Wayland desktop does not tell apps how long you have been away")},
    };
    // The lists are compared in order, so the front window's text must come before the idle one.
    EXPECT_EQ(featuresOffTexts(off),
              (QStringList{
                  QStringLiteral("Distraction detection is off: this Wayland desktop does not let apps see which "
                                 "window is in front"),
                  QStringLiteral("Idle tracking is off: this Wayland desktop does not tell apps how long you have "
                                 "been away"),
              }));
    EXPECT_TRUE(featuresOffTexts({}).isEmpty());
}
