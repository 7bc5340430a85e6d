#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace wenu {

// A symbol alone, as large as its widget or centred in a larger frame, on a
// disc of its colour if asked: a row's mark, a state's picture, a page's badge.
// It shows what it is given.
class SymbolMark : public QWidget
{
    Q_OBJECT

public:
    SymbolMark(const QString &symbol, const QColor &color, int side, QFont::Weight weight = QFont::Normal,
               QWidget *parent = nullptr);

    void setSymbol(const QString &symbol, const QColor &color);
    // Makes the widget this size with the symbol in its middle.
    void setFrameSize(QSize frame);
    // A disc of the symbol's colour at this strength fills the frame behind it; 0: none.
    void setDisc(qreal strength);
    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_color;
    int m_side;
    QFont::Weight m_weight;
    qreal m_disc = 0;
};

} // namespace wenu
