/*
 * Styles the scroll bar that the area already has, through one style sheet filled with the sizes
 * and colours from here. Nothing is kept afterwards, so a later style sheet set on the same bar
 * replaces this look.
 */
#include "panel/controls/GlassScrollBar.h"

#include "panel/theme/Theme.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace wenu {

namespace {

// The margins of 1 on each side leave a handle 4 wide, so its radius of (6 - 2) / 2 = 2 rounds the
// ends fully.
constexpr int barWidth = 6;
constexpr int handleMinimum = 24;

// Alpha is written as QColor gives it, from 0 to 255, which Qt style sheets accept.
QString cssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

void useGlassScrollBar(QAbstractScrollArea *area)
{
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A style sheet, as only it takes the arrows out of the bar's hit areas too.
    area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; margin: 2px 1px 2px 1px; }"
                       "QScrollBar::handle:vertical { background: %2; border-radius: %3px; min-height: %4px; }"
                       "QScrollBar::handle:vertical:hover { background: %5; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; border: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(barWidth)
            .arg(cssColor(theme::white(0.25)))
            .arg((barWidth - 2) / 2)
            .arg(handleMinimum)
            .arg(cssColor(theme::white(0.45))));
}

} // namespace wenu
