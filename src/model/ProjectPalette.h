#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace wenu {

// A palette entry without QtGui: an sRGB colour and the opacity it is drawn with.
struct PaletteColor
{
    int red;
    int green;
    int blue;
    double opacity;

    bool operator==(const PaletteColor &) const = default;
};

// red, orange, yellow, green, mint, teal, cyan, blue, indigo, purple.
const QList<PaletteColor> &projectColors(); // opacity 0.7, for outlines
const QList<PaletteColor> &projectColorsLight(); // opacity 0.3, for fills

// |colorIndex| mod 10, an absent index counting as 0. Both lists use the same position, so a
// project's strong and light colours always match.
qsizetype projectPaletteIndex(std::optional<qint64> colorIndex);

PaletteColor projectColor(std::optional<qint64> colorIndex);
PaletteColor projectColorLight(std::optional<qint64> colorIndex);

} // namespace wenu
