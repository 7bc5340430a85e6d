#pragma once

#include <QWidget>

namespace wenu {
class AnimatedValue;
class BlurCard;
class ErrorAlert;
class LoadingCard;
class SwipeHintBubble;
} // namespace wenu

namespace wenu::panel {

class ContentView;
class DrawerColumnWidget;
class PanelColumnWidget;
class ScreenFactory;

// The root view on screen: the window-filling, transparent frame that places
// the sign-in panel, the loading card, the update page, the onboarding card
// or the main layout, the work-session pill, the password-reset dialog, the
// swipe hint and the error alert, and animates the panel's slide and height.
class PanelFrame : public QWidget
{
    Q_OBJECT

public:
    PanelFrame(ContentView &view, ScreenFactory &factory, QWidget *parent = nullptr);

    PanelColumnWidget *panelColumn() const { return m_panelColumn; }
    DrawerColumnWidget *drawerColumn() const { return m_drawerColumn; }
    ErrorAlert *errorAlert() const { return m_alert; }
    QWidget *signedInLayer() const { return m_signedIn; }
    QWidget *edgeTapArea() const { return m_edgeTap; }
    // The panel's on-screen height and horizontal offset, as animated now.
    double shownHeight() const;
    double shownOffset() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Ctrl+Shift+E while the panel has the keyboard.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncScreens();
    void syncGeometry();
    void relayout();
    void replaceSignedInContent();
    void syncPanelColumnShown();
    // Gives the keyboard to the first control of what the panel shows, once it shows.
    void focusContentOnceShown();

    ContentView &m_view;
    ScreenFactory &m_factory;
    QWidget *m_login = nullptr; // built when first shown
    LoadingCard *m_loading;
    QWidget *m_signedIn;
    BlurCard *m_blurCard;
    PanelColumnWidget *m_panelColumn;
    DrawerColumnWidget *m_drawerColumn;
    QWidget *m_otherScreen = nullptr; // the update page or the onboarding card
    QWidget *m_edgeTap;
    SwipeHintBubble *m_swipeHint;
    QWidget *m_pill = nullptr;
    QWidget *m_passwordReset = nullptr;
    ErrorAlert *m_alert;
    AnimatedValue *m_offset;
    AnimatedValue *m_height;
    AnimatedValue *m_loginOffset;
    int m_lastSignedIn = -1;
    int m_lastMode = -1;
    bool m_focusContentOnceShown = false;
};

} // namespace wenu::panel
