#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace wenu {

class OverlayWindowController;

// The panel as the shell shows it on its own, in its preview: hosted as the
// panel's content, it draws the panel column with the program's name where the
// window controller puts the panel, and "Signed out" or "Starting…" under it.
class StandInPanel : public QWidget
{
    Q_OBJECT

public:
    StandInPanel(OverlayWindowController &overlay, QWidget *parent = nullptr);

    QRect card() const { return m_card; }
    QString statusText() const { return m_status; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    OverlayWindowController &m_overlay;
    QRect m_card;
    QString m_status = QStringLiteral("Starting…");
};

} // namespace wenu
