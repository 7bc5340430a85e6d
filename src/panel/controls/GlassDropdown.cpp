/*
 * Implements an inline dropdown whose rows are thrown away and built again whenever the selection
 * or the options change. A row is created with its selected state and never updated, so
 * rebuildRows is what moves the checkmark. A click on a row runs choose, which stores the value,
 * refreshes the header, emits the signal and closes the list; setSelection does the storing and
 * refreshing without the signal.
 */
#include "panel/controls/GlassDropdown.h"

#include "panel/controls/GlassCard.h"
#include "panel/controls/GlassHeaderButton.h"
#include "panel/controls/RevealingContent.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace wenu {

DropdownOption::DropdownOption(const QString &title, bool isSelected, const QColor &accentColor, QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
    , m_title(title)
    , m_selected(isSelected)
    , m_accent(accentColor)
{
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DropdownOption::sizeHint() const
{
    const QFontMetrics metrics(theme::font(13));
    // The 40 covers the 10 insets on both sides, the 10 checkmark and its gap of 8, with 2 to
    // spare; the 16 is the 8 above and below. The checkmark's room is counted for unselected rows
    // too, so selecting a row does not change its hint.
    return QSize(metrics.horizontalAdvance(m_title) + 40, metrics.height() + 16);
}

void DropdownOption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::white(0.08));
        painter.drawRoundedRect(rect(), theme::radius::dropdownRow, theme::radius::dropdownRow);
    }
    const QRectF content = QRectF(rect()).adjusted(10, 8, -10, -8);
    const qreal check = 10;
    painter.setFont(theme::font(13));
    painter.setPen(m_selected ? m_accent : theme::white(0.9));
    // Only a selected row gives up text width for the checkmark: a row 200 wide has 180 of
    // content, so its title gets 180, or 162 when selected.
    const qreal textWidth = content.width() - (m_selected ? check + 8 : 0);
    painter.drawText(QRectF(content.left(), 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     elidedLine(painter.font(), m_title, int(textWidth)));
    if (m_selected)
        paintSymbol(painter, "checkmark", QRectF(content.right() - check, height() / 2.0 - check / 2, check, check),
                    m_accent, QFont::DemiBold);
}

GlassDropdown::GlassDropdown(const std::optional<QVariant> &selection, OptionList options, const QString &placeholder,
                             const QColor &accentColor, QWidget *parent)
    : QWidget(parent)
    , m_selection(selection)
    , m_options(std::move(options))
    , m_placeholder(placeholder)
    , m_accent(accentColor)
    , m_header(new GlassHeaderButton(accentColor, this))
{
    auto *card = new GlassCard(theme::white(0.08), theme::white(0.15));
    m_rowsLayout = new QVBoxLayout(card);
    m_rowsLayout->setContentsMargins(4, 6, 4, 6);
    m_rowsLayout->setSpacing(0);
    m_reveal = revealBelow(this, m_header, card, 4);

    connect(m_header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    rebuildRows();
    syncHeader();
}

void GlassDropdown::setSelection(const std::optional<QVariant> &selection)
{
    m_selection = selection;
    rebuildRows();
    syncHeader();
}

// The selection is kept even if the new options lack it; then no row is marked, as the placeholder
// row is marked only when there is no selection.
void GlassDropdown::setOptions(const QList<QVariant> &options)
{
    m_options.options = options;
    rebuildRows();
}

bool GlassDropdown::hasDivider() const
{
    return m_divider != nullptr;
}

void GlassDropdown::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_header->setOpen(expanded);
    m_reveal->setExpanded(expanded);
}

void GlassDropdown::choose(const std::optional<QVariant> &selection)
{
    // Stored before the signal, so listeners see the new choice. The rows are rebuilt last from
    // m_selection, which also takes in a selection that a listener set meanwhile.
    m_selection = selection;
    syncHeader();
    Q_EMIT selectionChanged(selection);
    setExpanded(false);
    rebuildRows();
}

void GlassDropdown::rebuildRows()
{
    // Rows are rebuilt on a later turn when one of them is being clicked.
    for (DropdownOption *row : std::as_const(m_rows)) {
        // Deletion waits for the event loop, so the old row is hidden at once to keep it from
        // showing beside its replacement.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    if (m_divider) {
        m_divider->hide();
        m_divider->deleteLater();
        m_divider = nullptr;
    }
    // Deleting a layout item does not delete its widget; this clears the spacings and the entries
    // of the widgets already due for deletion.
    while (m_rowsLayout->count() > 0)
        delete m_rowsLayout->takeAt(0);

    auto addRow = [this](const QString &title, bool selected, std::optional<QVariant> value) {
        auto *row = new DropdownOption(title, selected, m_accent);
        // The value is captured by copy, so the row's click does not depend on the option list
        // staying the same.
        connect(row, &QAbstractButton::clicked, this, [this, value] { choose(value); });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    };
    addRow(m_placeholder, !m_selection.has_value(), std::nullopt);
    if (!m_options.options.isEmpty()) {
        m_divider = new QWidget;
        m_divider->setFixedHeight(1);
        m_divider->setAutoFillBackground(true);
        QPalette palette = m_divider->palette();
        palette.setColor(QPalette::Window, theme::white(0.1));
        m_divider->setPalette(palette);
        m_rowsLayout->addSpacing(4);
        m_rowsLayout->addWidget(m_divider);
        m_rowsLayout->addSpacing(4);
    }
    for (const QVariant &option : std::as_const(m_options.options)) {
        const bool selected = m_selection && m_options.sameOption(*m_selection, option);
        addRow(m_options.labelOf(option), selected, option);
    }
}

void GlassDropdown::syncHeader()
{
    if (m_selection)
        m_header->setCaption(m_options.labelOf(*m_selection), Qt::white);
    else
        m_header->setCaption(m_placeholder, theme::white(0.5));
}

} // namespace wenu
