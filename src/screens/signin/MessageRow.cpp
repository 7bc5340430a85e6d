#include "screens/signin/MessageRow.h"

#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace wenu {

namespace {

constexpr int symbolSide = 14;

// Draws the row's symbol; the label beside it carries the words.
class RowSymbol : public QWidget
{
public:
    RowSymbol(QString symbol, QColor color, QWidget *parent)
        : QWidget(parent)
        , m_symbol(std::move(symbol))
        , m_color(std::move(color))
    {
        setFixedSize(symbolSide, symbolSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintSymbol(painter, m_symbol, rect(), m_color);
    }

private:
    QString m_symbol;
    QColor m_color;
};

} // namespace

MessageRow::MessageRow(Kind kind, qreal textSize, QWidget *parent)
    : QWidget(parent)
    , m_color(kind == Kind::error ? theme::systemRed() : theme::systemGreen())
    , m_symbol(kind == Kind::error ? QStringLiteral("exclamationmark.circle.fill")
                                   : QStringLiteral("checkmark.circle.fill"))
    , m_text(new QLabel(this))
{
    m_text->setFont(theme::font(textSize));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, m_color);
    m_text->setPalette(palette);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    layout->addStretch();
    layout->addWidget(new RowSymbol(m_symbol, m_color, this), 0, Qt::AlignTop);
    layout->addWidget(m_text);
    layout->addStretch();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    hide();
}

void MessageRow::setMessage(const std::optional<QString> &message)
{
    m_text->setText(message.value_or(QString()));
    setVisible(message.has_value());
}

QString MessageRow::message() const
{
    return m_text->text();
}

void MessageRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, theme::faded(m_color, 0.1));
}

} // namespace wenu
