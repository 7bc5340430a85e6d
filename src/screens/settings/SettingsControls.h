#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace wenu {

// A small text button of the settings: an optional symbol and a title in one
// colour on a rounded fill. Its accessible name is the title.
class SettingsButton : public PlainButton
{
    Q_OBJECT

public:
    struct Look
    {
        QString title;
        QString symbol; // empty: none
        QColor color;
        QColor fill;
        qreal fontSize = 11;
        qreal radius = 6;
        QColor outline = Qt::transparent;
        int paddingX = 12;
        int paddingY = 6;
    };

    explicit SettingsButton(Look look, QWidget *parent = nullptr);
    const Look &look() const { return m_look; }
    void setLook(Look look);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

// A one-line message on a tinted rounded fill: a symbol and a text in one
// colour ("Timezone saved!" in green, a failed save in red).
class SettingsBanner : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsBanner(QWidget *parent = nullptr);
    void show(const QString &symbol, const QString &text, const QColor &color);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QString m_text;
    QColor m_color;
};

} // namespace wenu
