#pragma once

#include "screens/chatrender/EmphasisText.h"
#include "screens/chatrender/TextFlow.h"

#include <QColor>
#include <QWidget>

namespace wenu {

// Wrapped text with accent emphasis, as tall as its width needs: the chat's
// welcome text, written with "**" markers.
class EmphasisLabel : public QWidget
{
    Q_OBJECT
public:
    EmphasisLabel(const QFont &font, const QColor &color, QWidget *parent = nullptr);

    const EmphasisText &text() const { return m_text; }
    void setText(const EmphasisText &text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TextFlow &flowAt(int width) const;

    QFont m_font;
    QColor m_color;
    EmphasisText m_text;
    quint64 m_revision = 0;
    mutable TextFlow m_flow;
};

} // namespace wenu
