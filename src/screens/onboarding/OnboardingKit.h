#pragma once

#include "panel/controls/FilledButton.h"
#include "panel/controls/SymbolMark.h"
#include "panel/controls/TextButton.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace wenu {

// The pieces every onboarding page is made of, in the panel's theme.
namespace onboarding {

// "Sign Out" floats over every page: its distance from the top and trailing
// edges, its height, and the band across the page's top that it takes.
constexpr int signOutInset = 16;
constexpr int signOutHeight = 30;
constexpr int signOutBand = signOutInset + signOutHeight;

// A page's column, scrolling in all the page but the Sign Out band, with the
// glass bar while it runs on below. The band is the first part of the column's
// top gap: a page that fits looks as it would without it, and one that scrolls
// never slides under the chip.
struct PageColumn
{
    QScrollArea *scroll;
    QWidget *column;
    QVBoxLayout *layout;
};
PageColumn pageColumn(QWidget *page, int topGap);
// The page's column of content, its margins and spacing given.
QVBoxLayout *pageLayout(QWidget *page, int sideInset);

// A rounded tinted box; its own layout holds the content.
class TintedBox : public QWidget
{
public:
    TintedBox(const QColor &fill, const QColor &outline, qreal radius, QWidget *parent);
    void setColors(const QColor &fill, const QColor &outline);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_outline;
    qreal m_radius;
};

// A symbol on a circle of its colour at 0.15.
SymbolMark *symbolBadge(const QString &symbol, const QColor &color, int diameter, int symbolSize, QWidget *parent);

// "Skip for now" and the like: quiet text that brightens under the pointer.
TextButton *quietButton(const QString &text, QWidget *parent);

// A numbered step of instructions: the number on an accent circle, the text beside it.
QWidget *instructionRow(const QString &number, const QString &text, int circle, qreal fontSize, QWidget *parent);
// "How to enable:" and the numbered steps on a quiet box.
TintedBox *instructionBox(const QString &heading, const QStringList &steps, int circle, qreal fontSize,
                          QWidget *parent);
// A green check and a line of text, for a permission now granted.
QWidget *grantedLine(const QString &text, QWidget *parent);

} // namespace onboarding
} // namespace wenu
