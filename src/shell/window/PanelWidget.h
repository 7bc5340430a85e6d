#pragma once

#include "shell/overlay/PanelWindow.h"

#include <QWidget>

namespace wenu {

class PanelPlaceholder;

// The floating panel: a frameless, transparent, always-on-top window over the
// whole screen that the window manager leaves alone and that takes the mouse
// only inside its input region (an X11 input shape).
class PanelWidget : public QWidget, public PanelWindow
{
    Q_OBJECT

public:
    explicit PanelWidget(QWidget *parent = nullptr);

    void setInputRegion(const QRegion &region) override;
    void makeKey() override;
    void orderFront() override;
    void fitTo(const QRect &screenGeometry) override;

    // Where the placeholder sits and how tall it is, in panel coordinates.
    void placeContent(const QRect &rect, bool visible);
    // Replaces the placeholder for good with content that fills the window;
    // the input region decides where it takes the mouse.
    void hostContent(QWidget *content);
    bool hostsContent() const { return m_content != nullptr; }
    PanelPlaceholder &placeholder() { return *m_placeholder; }
    QRegion inputRegion() const { return m_inputRegion; }

Q_SIGNALS:
    void firstPainted();
    // A wheel event over the panel; set *swallow to keep it from the content.
    void wheelScrolled(double dx, double dy, int phase, bool *swallow);
    void mouseMovedOver(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool applyX11Shapes();

    PanelPlaceholder *m_placeholder;
    QWidget *m_content = nullptr;
    QRegion m_inputRegion;
    bool m_painted = false;
};

} // namespace wenu
