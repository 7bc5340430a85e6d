#include "shell/window/PanelWidget.h"

#include "shell/window/PanelPlaceholder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <vector>

namespace wenu {

namespace {

Display *qtX11Display()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace

PanelWidget::PanelWidget(QWidget *parent)
    : QWidget(parent,
              Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                  | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint)
    , m_placeholder(new PanelPlaceholder(this))
{
    setObjectName(QStringLiteral("WenuPanel"));
    setWindowTitle(QStringLiteral("Wenu"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setMouseTracking(true);
    m_placeholder->hide();
    m_placeholder->installEventFilter(this);
    installEventFilter(this);
}

void PanelWidget::setInputRegion(const QRegion &region)
{
    m_inputRegion = region;
    if (applyX11Shapes())
        return;
    // Elsewhere the mask stands in; it also clips painting, which the empty
    // parts of the panel do not mind. An empty mask would mean no mask at all.
    setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

bool PanelWidget::applyX11Shapes()
{
    Display *display = qtX11Display();
    if (!display)
        return false;
    auto apply = [&](int kind, const QRegion &region) {
        std::vector<XRectangle> rects;
        for (const QRect &rect : region)
            rects.push_back({short(rect.x()), short(rect.y()), static_cast<unsigned short>(rect.width()),
                             static_cast<unsigned short>(rect.height())});
        XShapeCombineRectangles(display, Window(winId()), kind, 0, 0, rects.data(), int(rects.size()), ShapeSet,
                                Unsorted);
    };
    apply(ShapeInput, m_inputRegion);
    // Without a compositor the transparent parts would show black over the
    // desktop, so the window itself is cut to what it shows or takes clicks in.
    const Atom compositor = XInternAtom(
        display, QByteArray("_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display))).constData(), False);
    if (XGetSelectionOwner(display, compositor) == None)
        apply(ShapeBounding,
              m_inputRegion.united(m_placeholder->isVisible() ? QRegion(m_placeholder->geometry()) : QRegion()));
    XFlush(display);
    return true;
}

void PanelWidget::makeKey()
{
    // The window manager does not manage the panel, so it takes focus itself.
    if (Display *display = qtX11Display()) {
        if (isVisible()) {
            XSetInputFocus(display, Window(winId()), RevertToParent, CurrentTime);
            XFlush(display);
        }
        return;
    }
    activateWindow();
}

void PanelWidget::orderFront()
{
    if (!isVisible())
        show();
    raise();
}

void PanelWidget::fitTo(const QRect &screenGeometry)
{
    setGeometry(screenGeometry);
}

void PanelWidget::placeContent(const QRect &rect, bool visible)
{
    if (m_content)
        return;
    if (m_placeholder->geometry() == rect && m_placeholder->isVisible() == visible)
        return;
    m_placeholder->setGeometry(rect);
    m_placeholder->setVisible(visible);
    applyX11Shapes();
}

void PanelWidget::hostContent(QWidget *content)
{
    m_placeholder->hide();
    m_content = content;
    content->setParent(this);
    content->setGeometry(rect());
    content->installEventFilter(this);
    content->show();
    applyX11Shapes();
}

void PanelWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}

void PanelWidget::paintEvent(QPaintEvent *)
{
    if (m_painted)
        return;
    m_painted = true;
    Q_EMIT firstPainted();
}

bool PanelWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Qt counts a wheel click as 120 eighths of a degree and reverses X's
        // sign; 15 points per click as on the raw path.
        const QPointF delta =
            wheel->pixelDelta().isNull() ? QPointF(wheel->angleDelta()) / 8.0 : QPointF(wheel->pixelDelta());
        bool swallow = false;
        Q_EMIT wheelScrolled(-delta.x(), -delta.y(), int(wheel->phase()), &swallow);
        if (swallow)
            return true;
    } else if (event->type() == QEvent::MouseMove) {
        Q_EMIT mouseMovedOver(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace wenu
