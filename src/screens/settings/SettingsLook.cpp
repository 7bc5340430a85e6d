/*
 * Gives one fixed red, with opacity from 0 to 1 as its alpha.
 */
#include "screens/settings/SettingsLook.h"

namespace wenu::settingslook {

QColor distractionRed(qreal opacity)
{
    return QColor::fromRgbF(239 / 255.0, 68 / 255.0, 68 / 255.0, opacity);
}

} // namespace wenu::settingslook
