#pragma once

#include "panel/controls/OptionList.h"
#include "panel/controls/PlainButton.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace wenu {

class GlassHeaderButton;
class RevealingContent;

// One row of the dropdown's list: a title, accented with a checkmark when selected.
class DropdownOption : public PlainButton
{
    Q_OBJECT
public:
    DropdownOption(const QString &title, bool isSelected, const QColor &accentColor, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    bool m_selected;
    QColor m_accent;
};

// A header showing the current choice that opens an inline list below it: a
// first row standing for no choice, then one row per option. The list opens and
// closes only through the header and its own rows, and pushes what lies below
// it down while open.
class GlassDropdown : public QWidget
{
    Q_OBJECT
public:
    GlassDropdown(const std::optional<QVariant> &selection, OptionList options, const QString &placeholder,
                  const QColor &accentColor, QWidget *parent = nullptr);

    std::optional<QVariant> selection() const { return m_selection; }
    void setSelection(const std::optional<QVariant> &selection);
    void setOptions(const QList<QVariant> &options);
    bool isExpanded() const { return m_expanded; }
    GlassHeaderButton *header() const { return m_header; }
    // The rows in order: the placeholder row first.
    QList<DropdownOption *> rows() const { return m_rows; }
    bool hasDivider() const;

Q_SIGNALS:
    void selectionChanged(const std::optional<QVariant> &selection);

private:
    void setExpanded(bool expanded);
    void choose(const std::optional<QVariant> &selection);
    void rebuildRows();
    void syncHeader();

    std::optional<QVariant> m_selection;
    OptionList m_options;
    QString m_placeholder;
    QColor m_accent;
    bool m_expanded = false;
    GlassHeaderButton *m_header;
    QVBoxLayout *m_rowsLayout;
    QWidget *m_divider = nullptr;
    QList<DropdownOption *> m_rows;
    RevealingContent *m_reveal;
};

} // namespace wenu
