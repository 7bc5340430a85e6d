/*
 * Joins a fixed feature name and the reported reason into one sentence per withheld feature,
 * keeping the order of the list.
 */
#include "app/UnavailableFeatureTexts.h"

namespace wenu {

QString featureOffText(const UnavailableFeature &unavailable)
{
    QString what;
    switch (unavailable.feature) {
    case PlatformFeature::frontApplication: what = QStringLiteral("Distraction detection"); break;
    case PlatformFeature::idleTime: what = QStringLiteral("Idle tracking"); break;
    }
    // Both values go in through one arg call, so a "%1" inside the reason stays as it is.
    return QStringLiteral("%1 is off: %2").arg(what, unavailable.reason);
}

QStringList featuresOffTexts(const UnavailableFeatures &unavailable)
{
    QStringList texts;
    for (const UnavailableFeature &feature : unavailable)
        texts.append(featureOffText(feature));
    return texts;
}

} // namespace wenu
