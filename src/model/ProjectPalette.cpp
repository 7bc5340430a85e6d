#include "model/ProjectPalette.h"

#include <array>

namespace wenu {

namespace {

struct Rgb
{
    int red;
    int green;
    int blue;
};

// The standard system colours of the light appearance, in palette order.
constexpr std::array<Rgb, 10> kSystemColors{{
    {255, 59, 48}, // red
    {255, 149, 0}, // orange
    {255, 204, 0}, // yellow
    {52, 199, 89}, // green
    {0, 199, 190}, // mint
    {48, 176, 199}, // teal
    {50, 173, 230}, // cyan
    {0, 122, 255}, // blue
    {88, 86, 214}, // indigo
    {175, 82, 222}, // purple
}};

QList<PaletteColor> paletteWithOpacity(double opacity)
{
    QList<PaletteColor> colors;
    for (const Rgb &rgb : kSystemColors)
        colors.append({rgb.red, rgb.green, rgb.blue, opacity});
    return colors;
}

} // namespace

const QList<PaletteColor> &projectColors()
{
    static const QList<PaletteColor> colors = paletteWithOpacity(0.7);
    return colors;
}

const QList<PaletteColor> &projectColorsLight()
{
    static const QList<PaletteColor> colors = paletteWithOpacity(0.3);
    return colors;
}

qsizetype projectPaletteIndex(std::optional<qint64> colorIndex)
{
    const qint64 index = colorIndex.value_or(0);
    // The remainder's magnitude is the same for both signs, and unlike negating first this
    // is defined for the most negative 64-bit value too.
    const qint64 remainder = index % 10;
    return qsizetype(remainder < 0 ? -remainder : remainder);
}

PaletteColor projectColor(std::optional<qint64> colorIndex)
{
    return projectColors().at(projectPaletteIndex(colorIndex));
}

PaletteColor projectColorLight(std::optional<qint64> colorIndex)
{
    return projectColorsLight().at(projectPaletteIndex(colorIndex));
}

} // namespace wenu
