#include "screens/settings/CardRows.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/controls/ElidedLabel.h"
#include "panel/theme/Theme.h"
#include "screens/settings/SettingsControls.h"
#include "screens/settings/SettingsLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wenu {

using settingslook::textLabel;

QWidget *captionRow(const QString &symbol, const QColor &symbolColor, const QString &caption, QLabel **value,
                    qreal valueSize, SymbolMark **mark, QWidget *trailing)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *icon = new SymbolMark(symbol, symbolColor);
    if (mark)
        *mark = icon;
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(caption, 10, QFont::Normal, theme::white(0.5)));
    // A long value (a name, an address) is cut with an ellipsis, never clipped.
    auto *shown = new ElidedLabel;
    shown->setFont(theme::font(valueSize));
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, theme::white());
    shown->setPalette(palette);
    setAccessibleRole(shown, QAccessible::StaticText);
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    *value = shown;
    texts->addWidget(*value);
    layout->addLayout(texts, 1);
    if (trailing)
        layout->addWidget(trailing);
    return row;
}

QWidget *cardDivider()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, theme::white(0.1));
    line->setPalette(palette);
    return line;
}

QLabel *loadingRow()
{
    QLabel *label = textLabel(QStringLiteral("Loading..."), 12, QFont::Normal, theme::white(0.6));
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 10, 0, 10);
    return label;
}

} // namespace wenu
