#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>
#include <QFont>

namespace wenu {

// A symbol on a small rounded glass square that lightens while lit: under the
// pointer, and while focused unless the focus shows as a ring (a drawer's
// close and delete, a page's way back).
class TileButton : public PlainButton
{
    Q_OBJECT

public:
    TileButton(const QString &symbol, const QString &accessibleName, int side, QWidget *parent = nullptr);

    // The symbol's colour at rest and while lit (white by default); faint while it cannot be pressed.
    void setSymbolColors(const QColor &rest, const QColor &lit);
    void setSymbolWeight(QFont::Weight weight);
    // The focus shows as the focus ring instead of the lit look.
    void setFocusRinged(bool ringed);
    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_rest = Qt::white;
    QColor m_lit = Qt::white;
    QFont::Weight m_weight = QFont::DemiBold;
    bool m_focusRinged = false;
};

} // namespace wenu
