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

// A page's column inside a scroll area without bars, so a short panel never cuts it.
QScrollArea *pageScroll(QWidget *column, QWidget *parent);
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
