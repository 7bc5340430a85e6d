/*
 * Builds small widgets that cards are put together from. Both captionRow() versions create their
 * own kind of value label, hand it back to the caller and leave the shared layout to rowWith().
 * The widgets are returned without a parent, so they need a layout or parent to own them.
 */
#include "screens/settings/CardRows.h"

#include "panel/controls/ElidedLabel.h"
#include "panel/controls/SymbolMark.h"
#include "panel/theme/Theme.h"
#include "screens/settings/SettingsControls.h"
#include "screens/settings/SettingsLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wenu {

namespace {

// mark may be null when the caller has no need to change the symbol later, and trailing may be
// null for a row that ends with its text.
QWidget *rowWith(const QString &symbol, const QColor &symbolColor, const QString &caption, TextLabel *value,
                 SymbolMark **mark, QWidget *trailing)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *icon = rowMark(symbol, symbolColor);
    if (mark)
        *mark = icon;
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new TextLabel(caption, theme::text::footnote, theme::white(0.5)));
    // Ignored keeps a long value from setting the row's minimum width; the label takes whatever
    // width the layout has left.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(value);
    layout->addLayout(texts, 1);
    if (trailing)
        layout->addWidget(trailing);
    return row;
}

} // namespace

// The fixed frame gives symbols of different widths the same column, so the captions of stacked
// rows line up.
SymbolMark *rowMark(const QString &symbol, const QColor &color)
{
    auto *mark = new SymbolMark(symbol, color, 12);
    mark->setFrameSize({20, 16});
    return mark;
}

// value must not be null: it is written without a check, unlike mark. The label starts empty for
// the caller to fill.
QWidget *captionRow(const QString &symbol, const QColor &symbolColor, const QString &caption, TextLabel **value,
                    qreal valueSize, SymbolMark **mark, QWidget *trailing)
{
    *value = new TextLabel(QString(), {valueSize}, theme::white());
    return rowWith(symbol, symbolColor, caption, *value, mark, trailing);
}

QWidget *captionRow(const QString &symbol, const QColor &symbolColor, const QString &caption, ElidedLabel **value,
                    qreal valueSize, SymbolMark **mark, QWidget *trailing)
{
    *value = new ElidedLabel({valueSize}, theme::white());
    return rowWith(symbol, symbolColor, caption, *value, mark, trailing);
}

QWidget *cardDivider()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // Without auto-fill the plain widget would not paint the colour set below, and the line would
    // be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, theme::white(0.1));
    line->setPalette(palette);
    return line;
}

TextLabel *loadingRow()
{
    auto *label = new TextLabel(QStringLiteral("Loading..."), theme::text::detail, theme::white(0.6));
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 10, 0, 10);
    return label;
}

} // namespace wenu
