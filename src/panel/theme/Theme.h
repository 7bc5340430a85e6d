#pragma once

#include "panel/theme/Geometry.h"
#include "panel/theme/Motion.h"

#include <QColor>
#include <QFont>

namespace wenu::theme {

// Colours of the panel, drawn over its dark translucent glass.
inline QColor accent(qreal opacity = 1.0)
{
    return QColor::fromRgbF(117 / 255.0, 164 / 255.0, 241 / 255.0, opacity);
}
inline QColor updateBadge(qreal opacity = 1.0)
{
    return QColor::fromRgbF(59 / 255.0, 130 / 255.0, 246 / 255.0, opacity);
}
// The footer's session green; also work and allowed sites and applications.
inline QColor sessionGreen(qreal opacity = 1.0)
{
    return QColor::fromRgbF(74 / 255.0, 222 / 255.0, 128 / 255.0, opacity);
}
// The platform's standard green and red (active captions, count badges).
inline QColor systemGreen(qreal opacity = 1.0)
{
    return QColor::fromRgbF(50 / 255.0, 215 / 255.0, 75 / 255.0, opacity);
}
inline QColor systemRed(qreal opacity = 1.0)
{
    return QColor::fromRgbF(1.0, 69 / 255.0, 58 / 255.0, opacity);
}
// The platform's standard orange and gray (in-progress sections, warnings, unavailable buttons).
inline QColor systemOrange(qreal opacity = 1.0)
{
    return QColor::fromRgbF(1.0, 159 / 255.0, 10 / 255.0, opacity);
}
// The platform's standard blue and yellow (the work session's progress and milestones).
inline QColor systemBlue(qreal opacity = 1.0)
{
    return QColor::fromRgbF(10 / 255.0, 132 / 255.0, 1.0, opacity);
}
inline QColor systemYellow(qreal opacity = 1.0)
{
    return QColor::fromRgbF(1.0, 214 / 255.0, 10 / 255.0, opacity);
}
inline QColor systemGray(qreal opacity = 1.0)
{
    return QColor::fromRgbF(142 / 255.0, 142 / 255.0, 147 / 255.0, opacity);
}
// The update page's colours: a required update's orange, the offered version's
// green and the far end of the "Update Now" gradient, which starts at the accent.
inline QColor updateRequiredOrange(qreal opacity = 1.0)
{
    return QColor::fromRgbF(1.0, 149 / 255.0, 0, opacity);
}
// Also a granted permission and an enabled setting.
inline QColor newVersionGreen(qreal opacity = 1.0)
{
    return QColor::fromRgbF(52 / 255.0, 199 / 255.0, 89 / 255.0, opacity);
}
inline QColor accentGradientEnd()
{
    return QColor::fromRgbF(99 / 255.0, 102 / 255.0, 241 / 255.0);
}
// What is chosen or being edited: a calendar's days, the editing row, project
// tags, the drop line, a session card's task count.
inline QColor highlight(qreal opacity = 1.0)
{
    return QColor::fromRgbF(100 / 255.0, 149 / 255.0, 237 / 255.0, opacity);
}
// A figure that went well (a rising statistic, a low priority) and one that
// warns (a falling statistic, distractions, a delete under the pointer).
inline QColor successGreen(qreal opacity = 1.0)
{
    return QColor::fromRgbF(76 / 255.0, 217 / 255.0, 100 / 255.0, opacity);
}
inline QColor warningRed(qreal opacity = 1.0)
{
    return QColor::fromRgbF(1.0, 120 / 255.0, 120 / 255.0, opacity);
}
inline QColor white(qreal opacity = 1.0)
{
    return QColor::fromRgbF(1, 1, 1, opacity);
}
inline QColor black(qreal opacity = 1.0)
{
    return QColor::fromRgbF(0, 0, 0, opacity);
}
// The painted stand-in for the blur material: a dark tint that keeps white text readable.
inline QColor glassTint()
{
    return QColor::fromRgbF(0.11, 0.12, 0.15, 0.86);
}
// The opaque sheet that a form slides up on over the panel (the password
// reset request, the time-zone list).
inline QColor sheetFill()
{
    return QColor::fromRgbF(18 / 255.0, 18 / 255.0, 18 / 255.0);
}
// The opaque card of an alert, readable over whatever lies behind it.
inline QColor alertFill()
{
    return QColor::fromRgbF(0.14, 0.15, 0.19);
}

// A colour with its opacity multiplied by factor ("accent at 0.4").
QColor faded(const QColor &color, qreal factor);
// The colour a share t of the way from a to b, opacity included (eased state changes).
QColor mix(const QColor &a, const QColor &b, qreal t);

namespace radius {
constexpr qreal glass = 10; // form controls, buttons
constexpr qreal card = 22; // blur cards, drawer trailing corners
constexpr qreal dropdownRow = 8;
constexpr qreal dayCell = 6;
} // namespace radius

namespace spacing {
constexpr int panelPadding = 16;
constexpr int sectionSpacing = 8;
constexpr int fieldInsetX = 12;
constexpr int fieldInsetY = 8;
} // namespace spacing

// A text's face in the panel's typeface: a size in points (logical pixels) and a weight.
struct TextStyle
{
    qreal size;
    QFont::Weight weight = QFont::Normal;
};

// The texts the screens share, by role.
namespace text {
constexpr TextStyle pageTitle{28, QFont::Bold}; // a full page's title (the update page)
constexpr TextStyle drawerTitle{20, QFont::Medium}; // a drawer's title row
constexpr TextStyle title{18, QFont::DemiBold}; // a page's or a detail's own title
constexpr TextStyle heading{14, QFont::DemiBold}; // a card's or a section's heading
constexpr TextStyle body{13};
constexpr TextStyle bodyStrong{13, QFont::DemiBold};
constexpr TextStyle fieldLabel{12, QFont::Medium}; // the caption above a form field
constexpr TextStyle detail{12};
constexpr TextStyle caption{11};
constexpr TextStyle captionStrong{11, QFont::Medium};
constexpr TextStyle footnote{10};
} // namespace text

// The panel's one typeface at a size in points (logical pixels) and weight.
QFont font(qreal size, QFont::Weight weight = QFont::Normal);
QFont font(const TextStyle &style);
// A fixed-pitch face for figures that must line up (version numbers).
QFont monospaceFont(qreal size, QFont::Weight weight = QFont::Normal);
// Makes the panel's typeface the whole program's, so that no widget falls back
// to the platform's default; the program calls it before its first widget.
void installApplicationFont();

} // namespace wenu::theme
