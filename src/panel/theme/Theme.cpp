/*
 * Derives colours from existing ones and builds the panel's fonts, every one of which gets its
 * whole-pixel size and weight in sized.
 */
#include "panel/theme/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace wenu::theme {

QColor faded(const QColor &color, qreal factor)
{
    QColor result = color;
    // Alpha 0.8 times 1.5 gives 1.2, held at 1.0.
    result.setAlphaF(qBound(0.0, color.alphaF() * factor, 1.0));
    return result;
}

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    // Alpha is not premultiplied, so mixing towards transparent black also darkens the colour on
    // the way.
    auto lerp = [t](qreal from, qreal to) { return from + (to - from) * t; };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

namespace {

QFont sized(QFont font, qreal size, QFont::Weight weight)
{
    // Qt takes only pixel sizes above zero: 0.4 rounds to 0 and becomes 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

} // namespace

QFont font(qreal size, QFont::Weight weight)
{
    QFont result;
    // Tried in order; a missing family yields to the next.
    result.setFamilies({QStringLiteral("Inter"), QStringLiteral("Cantarell"), QStringLiteral("Noto Sans"),
                        QStringLiteral("DejaVu Sans")});
    return sized(result, size, weight);
}

QFont font(const TextStyle &style)
{
    return font(style.size, style.weight);
}

QFont monospaceFont(qreal size, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), size, weight);
}

void installApplicationFont()
{
    QApplication::setFont(font(13));
}

} // namespace wenu::theme
