#pragma once

#include "shell/overlay/PanelWindow.h"
#include "shell/window/DrawnArea.h"

#include <QWidget>

#include <memory>

namespace wenu {

class BlankPageReturn;
class ImagePrefault;
namespace x11 {
class CompositorWatch;
}

// The floating panel: a frameless, transparent window over the whole screen,
// kept above other programs' windows and on every desktop, that takes the
// mouse only inside its input region (an X11 input shape). Without a
// compositor its visible shape follows what it draws.
class PanelWidget : public QWidget, public PanelWindow
{
    Q_OBJECT

public:
    explicit PanelWidget(QWidget *parent = nullptr);
    ~PanelWidget() override;

    void setInputRegion(const QRegion &region) override;
    void makeKey() override;
    void resignKey() override;
    void orderFront() override;
    void fitTo(const QRect &screenGeometry) override;

    // Takes the content that fills the window, once; the input region decides
    // where it takes the mouse.
    void hostContent(QWidget *content);
    QRegion inputRegion() const { return m_inputRegion; }
    // What the panel shows now, in its own coordinates.
    QRegion drawnRegion() const { return m_drawn.region(); }

Q_SIGNALS:
    void firstPainted();
    // A wheel event over the panel; set *swallow to keep it from the content.
    void wheelScrolled(double dx, double dy, int phase, bool *swallow);
    // The pointer moved over the panel, entered it or left it (warped pointers
    // included); globalPosition is where it is now.
    void pointerMoved(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleWindowEvent(QEvent *event);
    void dropFocusGivenForClick(QObject *watched, QEvent *event);
    void noteRepaint(const QRegion &region);
    void queueVisibleShape();
    void updateVisibleShape();
    bool applyInputShape();
    void queueGeometryCheck();
    void checkGeometry();
    void prepareImage(const QSize &size);

    BlankPageReturn *m_blankPages = nullptr; // on X11, where the image is the server's shared memory
    std::unique_ptr<x11::CompositorWatch> m_compositor; // on X11
    // Reads the image until its first paint; stopped before the window, and its image, go.
    std::unique_ptr<ImagePrefault> m_prefault;
    QWidget *m_content = nullptr;
    QRegion m_inputRegion;
    DrawnArea m_drawn;
    QRegion m_repainted; // not yet read back into m_drawn
    bool m_shapeQueued = false;
    bool m_reading = false;
    bool m_boundingShaped = false;
    bool m_painted = false;
    QRect m_screenGeometry; // what fitTo asked for
    int m_refitsLeft = 0;
    unsigned long m_previousFocus = 0; // the X window that had the keyboard before the panel took it
    // A click made the panel key while none of its controls had the focus.
    bool m_keyForClick = false;
    bool m_checkQueued = false;
};

} // namespace wenu
