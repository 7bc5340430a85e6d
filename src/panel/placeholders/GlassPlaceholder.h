#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QSpacerItem;

namespace wenu::panel {

// A painted glass card that stands in for a screen not built yet: its name
// and a few lines saying what it will show.
class GlassPlaceholder : public QWidget
{
    Q_OBJECT

public:
    GlassPlaceholder(const QString &title, const QStringList &lines, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setLines(const QStringList &lines);
    // No card of its own: for content laid over the panel's blur card.
    void setFrameless(bool frameless);
    // One row: the title on the left, the actions on the right.
    void setCompact(bool compact);
    // Puts the actions right below the text instead of at the card's foot.
    void setActionsBelowText(bool below);
    // A button in the card's bottom row.
    void addAction(const QString &label, std::function<void()> action);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textHeight() const;

    QString m_title;
    QStringList m_lines;
    bool m_frameless = false;
    bool m_compact = false;
    bool m_actionsBelowText = false;
    QHBoxLayout *m_actions = nullptr;
    QSpacerItem *m_textSpace = nullptr;
};

} // namespace wenu::panel
