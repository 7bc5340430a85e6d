#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace wenu {

// A symbol alone, as large as its widget or centred in a larger frame: a row's
// mark, a state's picture. It shows what it is given.
class SymbolMark : public QWidget
{
    Q_OBJECT

public:
    SymbolMark(const QString &symbol, const QColor &color, int side, QFont::Weight weight = QFont::Normal,
               QWidget *parent = nullptr);

    void setSymbol(const QString &symbol, const QColor &color);
    // Makes the widget this size with the symbol in its middle.
    void setFrameSize(QSize frame);
    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_color;
    int m_side;
    QFont::Weight m_weight;
};

} // namespace wenu
