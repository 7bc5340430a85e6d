#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace wenu {

class ElidedLabel;
class SymbolMark;
class TextLabel;

// A row's symbol in a frame 20 pt wide.
SymbolMark *rowMark(const QString &symbol, const QColor &color);
// Rows the cards share: a symbol column, a small caption over a value, a
// divider. Each returns the row; the value label is handed back through value.
QWidget *captionRow(const QString &symbol, const QColor &symbolColor, const QString &caption, TextLabel **value,
                    qreal valueSize = 12, SymbolMark **mark = nullptr, QWidget *trailing = nullptr);
// The same with a value cut with an ellipsis where it does not fit (a name, an address).
QWidget *captionRow(const QString &symbol, const QColor &symbolColor, const QString &caption, ElidedLabel **value,
                    qreal valueSize = 12, SymbolMark **mark = nullptr, QWidget *trailing = nullptr);
QWidget *cardDivider();
// The centred "Loading..." row of a card whose data is on its way.
TextLabel *loadingRow();

} // namespace wenu
