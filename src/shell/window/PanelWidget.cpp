#include "shell/window/PanelWidget.h"

#include "shell/window/BlankPageReturn.h"
#include "shell/window/ImagePrefault.h"
#include "shell/x11/X11CompositorWatch.h"
#include "shell/x11/X11PanelWindow.h"

#include <QBackingStore>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <utility>

// Xlib defines Expose and FocusIn as macros.
static constexpr QEvent::Type windowExposed = QEvent::Expose;
static constexpr QEvent::Type focusIn = QEvent::FocusIn;

#include <X11/Xlib.h>

namespace wenu {

namespace {

Display *qtX11Display()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The XCB connection under it; only where qtX11Display() gives one.
xcb_connection_t *qtXcbConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Reading a repaint back per rectangle costs less than its bounding box,
// unless there are many of them.
constexpr int maxSeparateReads = 8;

// A window manager that insists on a size of its own wins after this many asks.
constexpr int maxRefits = 3;

QEvent::Type firstFrameShown()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// What a raster backing store paints into; none for other kinds of store.
const QImage *storedImage(QBackingStore *store)
{
    return store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
}

} // namespace

PanelWidget::PanelWidget(QWidget *parent)
    : QWidget(parent,
              Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                  | Qt::NoDropShadowWindowHint)
    , m_prefault(std::make_unique<ImagePrefault>())
{
    setObjectName(QStringLiteral("WenuPanel"));
    setWindowTitle(QStringLiteral("Wenu"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // The window exists from here on, so its hints are in place before it is first mapped.
    if (Display *display = qtX11Display()) {
        x11::requestStickyUnlisted(display, winId());
        m_blankPages = new BlankPageReturn([this] { return storedImage(backingStore()); }, Clock::current(), this);
        // What shows changes as a compositor starts or stops, whether the panel repaints or not.
        m_compositor =
            std::make_unique<x11::CompositorWatch>(display, qtXcbConnection(), [this] { queueVisibleShape(); });
        // The panel covers the screen: its image can be made while the content is built.
        if (QScreen *screen = this->screen())
            prepareImage(screen->geometry().size());
    }
    // Every event of the panel's window, and every repaint of its widgets, passes here.
    qApp->installEventFilter(this);
}

PanelWidget::~PanelWidget() = default;

void PanelWidget::setInputRegion(const QRegion &region)
{
    m_inputRegion = region;
    if (applyInputShape())
        return;
    // Elsewhere the mask stands in; it also clips painting, which the empty
    // parts of the panel do not mind. An empty mask would mean no mask at all.
    setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

bool PanelWidget::applyInputShape()
{
    Display *display = qtX11Display();
    if (!display)
        return false;
    // The region is in the window's logical coordinates, the shape in its device pixels.
    x11::setInputShape(display, winId(), devicePixelRects(m_inputRegion, devicePixelRatioF()));
    return true;
}

void PanelWidget::noteRepaint(const QRegion &region)
{
    if (m_blankPages)
        m_blankPages->notePaint();
    m_repainted += region;
    // After the repaint has finished, once for all its widgets.
    queueVisibleShape();
}

void PanelWidget::queueVisibleShape()
{
    if (std::exchange(m_shapeQueued, true))
        return;
    QMetaObject::invokeMethod(this, &PanelWidget::updateVisibleShape, Qt::QueuedConnection);
}

void PanelWidget::updateVisibleShape()
{
    m_shapeQueued = false;
    Display *display = qtX11Display();
    if (!display || !m_compositor)
        return;
    if (m_compositor->isCompositing()) {
        // The compositor blends the transparent pixels: the whole window may show.
        m_repainted = QRegion();
        if (std::exchange(m_boundingShaped, false))
            x11::clearBoundingShape(display, winId());
        return;
    }
    if (!m_boundingShaped || m_drawn.size() != size()) {
        m_drawn.reset(size());
        m_repainted = rect();
    }
    const QRegion repainted = std::exchange(m_repainted, QRegion()) & rect();
    const QList<QRect> areas = repainted.rectCount() <= maxSeparateReads
        ? QList<QRect>(repainted.begin(), repainted.end())
        : QList<QRect>{repainted.boundingRect()};
    // A raster backing store already holds what the repaint drew: read in place,
    // instead of drawing it again into a fresh image (a large one is mapped and
    // faulted in anew each time), which cost more than the frame itself.
    const QImage *stored = storedImage(backingStore());
    const bool readStored = stored && stored->format() == QImage::Format_ARGB32_Premultiplied
        && stored->size() == size() && devicePixelRatioF() == 1;
    m_reading = true;
    for (const QRect &area : areas) {
        if (readStored) {
            m_drawn.update(*stored, area, QPoint(0, 0));
            continue;
        }
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
        m_drawn.update(image, area);
    }
    m_reading = false;
    x11::setBoundingShape(display, winId(), devicePixelRects(m_drawn.region(), devicePixelRatioF()));
    m_boundingShaped = true;
}

void PanelWidget::makeKey()
{
    if (!isVisible())
        return;
    // The panel asks for no focus from the window manager, so it takes it itself.
    if (Display *display = qtX11Display()) {
        Window focused = None;
        int revertTo = 0;
        XGetInputFocus(display, &focused, &revertTo);
        if (focused != Window(winId()))
            m_previousFocus = focused;
        XSetInputFocus(display, Window(winId()), RevertToParent, CurrentTime);
        XFlush(display);
        return;
    }
    activateWindow();
}

void PanelWidget::resignKey()
{
    Display *display = qtX11Display();
    if (!display || QGuiApplication::focusWindow() != windowHandle())
        return;
    // None would leave the keyboard nowhere; PointerRoot is what a desktop
    // without a window manager had. A window gone since fails harmlessly (Qt
    // logs X errors rather than ending).
    const Window previous = m_previousFocus != None ? Window(m_previousFocus) : Window(PointerRoot);
    XSetInputFocus(display, previous, RevertToPointerRoot, CurrentTime);
    XFlush(display);
}

void PanelWidget::orderFront()
{
    if (!isVisible())
        show();
    raise();
}

void PanelWidget::fitTo(const QRect &screenGeometry)
{
    m_screenGeometry = screenGeometry;
    m_refitsLeft = maxRefits;
    setGeometry(screenGeometry);
    // Before the first frame, on X11, where the store is an image in shared memory.
    if (!m_painted && qtX11Display())
        prepareImage(size());
}

void PanelWidget::prepareImage(const QSize &size)
{
    QBackingStore *store = backingStore();
    if (!store)
        return;
    // The first frame of a screen-sized translucent window clears every pixel.
    m_prefault->stop();
    store->resize(size);
    if (const QImage *image = storedImage(store))
        m_prefault->start(*image);
}

void PanelWidget::queueGeometryCheck()
{
    if (std::exchange(m_checkQueued, true))
        return;
    QMetaObject::invokeMethod(this, &PanelWidget::checkGeometry, Qt::QueuedConnection);
}

void PanelWidget::checkGeometry()
{
    m_checkQueued = false;
    Display *display = qtX11Display();
    if (!display || !isVisible() || m_screenGeometry.isEmpty())
        return;
    // Qt takes a resize it asked for as done, and believes a window manager's word on
    // where the window is; the manager may have dropped the resize, or framed the window
    // elsewhere than it says (weston does both), so the server has the last word.
    const QRect actual = x11::windowGeometry(display, winId());
    if (actual.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize wanted = devicePixelRects(QRegion(m_screenGeometry), ratio).value(0).size();
    if (actual.size() != wanted && m_refitsLeft > 0) {
        --m_refitsLeft;
        x11::resize(display, winId(), wanted);
        return;
    }
    const QRect believed = devicePixelRects(QRegion(geometry()), ratio).value(0);
    if (actual != believed)
        x11::announceGeometry(display, winId(), actual);
}

void PanelWidget::hostContent(QWidget *content)
{
    m_content = content;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
}

void PanelWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A size other than the one asked for comes from the window manager.
    if (event->size() != m_screenGeometry.size())
        queueGeometryCheck();
    if (m_content)
        m_content->setGeometry(rect());
    applyInputShape();
}

void PanelWidget::paintEvent(QPaintEvent *)
{
    if (m_painted)
        return;
    m_painted = true;
    // This paint event is only the frame's first step: told once the whole
    // frame, children too, is painted and shown, ahead of other queued work.
    QCoreApplication::postEvent(this, new QEvent(firstFrameShown()), Qt::HighEventPriority);
}

bool PanelWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Qt paints, and makes its image anew, only after one of these.
    if ((watched == windowHandle() && event->type() == windowExposed)
        || (watched == this && event->type() == QEvent::UpdateRequest))
        m_prefault->stop();
    if (watched == windowHandle())
        return handleWindowEvent(event);
    if (watched == this && event->type() == QEvent::UpdateRequest && m_blankPages)
        m_blankPages->aboutToPaint();
    if (watched == this && event->type() == firstFrameShown()) {
        Q_EMIT firstPainted();
        return true;
    }
    if (m_keyForClick)
        dropFocusGivenForClick(watched, event);
    if (event->type() == QEvent::Paint && !m_reading) {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this)
            noteRepaint(static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(this, QPoint(0, 0))));
    }
    return false;
}

void PanelWidget::dropFocusGivenForClick(QObject *watched, QEvent *event)
{
    // Qt gives a window that becomes active with no control focused its first
    // Tab stop, which then draws its focus ring: a click asked for no focus.
    // A control that a click focuses itself (a field) keeps it.
    if (watched == this && event->type() == QEvent::WindowActivate) {
        // The activation picks its control after this event, at once.
        QMetaObject::invokeMethod(
            this, [this] { m_keyForClick = false; }, Qt::QueuedConnection);
        return;
    }
    if (event->type() != focusIn)
        return;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return;
    m_keyForClick = false;
    if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
        || (widget->focusPolicy() & Qt::ClickFocus))
        return;
    QMetaObject::invokeMethod(
        widget,
        [widget] {
            if (widget->hasFocus())
                widget->clearFocus();
        },
        Qt::QueuedConnection);
}

bool PanelWidget::handleWindowEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Qt counts a wheel click as 120 eighths of a degree and reverses X's
        // sign; 15 points per click as on the raw path.
        const QPointF delta =
            wheel->pixelDelta().isNull() ? QPointF(wheel->angleDelta()) / 8.0 : QPointF(wheel->pixelDelta());
        bool swallow = false;
        Q_EMIT wheelScrolled(-delta.x(), -delta.y(), int(wheel->phase()), &swallow);
        return swallow;
    }
    case windowExposed:
    case QEvent::Move:
        // Mapped, or told of a new place: the window manager has had its say by now.
        queueGeometryCheck();
        return false;
    case QEvent::MouseMove:
        Q_EMIT pointerMoved(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return false;
    case QEvent::Enter:
    case QEvent::Leave:
        // Crossings come for warps too, which move no device.
        Q_EMIT pointerMoved(QCursor::pos());
        return false;
    case QEvent::MouseButtonPress:
        // Like a panel that can become key: a click gives it the keyboard first.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && QGuiApplication::focusWindow() != windowHandle()) {
            m_keyForClick = !focusWidget();
            makeKey();
        }
        return false;
    default: return false;
    }
}

} // namespace wenu
