/*
 * Takes over the accessibility bridge's place on the bus and answers its position and size calls
 * in device pixels. An activation observer queues the swap; from then on each message reaches the
 * front object, which finds the node from the object path and works out its screen's scaling. It
 * then replies itself, or passes the message to the bridge, with points converted to logical
 * pixels or a child index replaced where needed. The scaling helpers work about the screen's
 * origin, so they need screen positions; window and parent offsets are taken off or added in
 * device pixels.
 */
#include "shell/window/AccessiblePositions.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <optional>
#include <utility>

namespace wenu {

namespace {

// The bridge's names on the accessibility bus (Qt's atspiadaptor).
const char *const busName = "a11y";
const char *const accessiblePath = "/org/a11y/atspi/accessible";
const char *const rootPath = "/org/a11y/atspi/accessible/root";

// AT-SPI's coordinate types.
constexpr uint screenCoordinates = 0;
constexpr uint windowCoordinates = 1;
constexpr uint parentCoordinates = 2;

// An extents answer, "(iiii)".
struct ExtentsReply
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// beginStructure and endStructure make the four numbers one D-Bus struct; without them they would
// be marshalled as four separate integers.
QDBusArgument &operator<<(QDBusArgument &argument, const ExtentsReply &rect)
{
    argument.beginStructure();
    argument << rect.x << rect.y << rect.width << rect.height;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ExtentsReply &rect)
{
    argument.beginStructure();
    argument >> rect.x >> rect.y >> rect.width >> rect.height;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace wenu

// This macro has to stand at global scope, hence the closed and reopened namespace.
// QVariant::fromValue and the D-Bus registration below rely on it.
Q_DECLARE_METATYPE(wenu::ExtentsReply)

namespace wenu {

QRect toDevicePixels(const QRect &logical, const QPoint &screenOrigin, qreal factor)
{
    // Edge by edge, so that neighbours stay neighbours at any factor.
    const auto device = [factor](int origin, int edge) { return origin + int(std::lround((edge - origin) * factor)); };
    const int left = device(screenOrigin.x(), logical.x());
    const int top = device(screenOrigin.y(), logical.y());
    // The size is the distance between rounded edges, not a rounded size. At factor 1.5 and origin
    // 0, x 1 with width 1 has edges 1.5 and 3, so it starts at 2 and is 1 wide; the neighbour at x
    // 2 starts at 3, leaving no gap or overlap.
    return QRect(left, top, device(screenOrigin.x(), logical.x() + logical.width()) - left,
                 device(screenOrigin.y(), logical.y() + logical.height()) - top);
}

QPoint toLogicalPixels(const QPoint &device, const QPoint &screenOrigin, qreal factor)
{
    // Flooring picks the logical pixel that contains the device pixel: at factor 2 and origin 0,
    // device 5 becomes 2.5 and then 2. Left of the origin, -1 becomes -0.5 and then -1, where
    // truncation would give 0. The factor must not be zero.
    const QPointF logical = screenOrigin + QPointF(device - screenOrigin) / factor;
    return QPoint(int(std::floor(logical.x())), int(std::floor(logical.y())));
}

namespace {

QAccessibleInterface *interfaceAt(const QString &path)
{
    if (path == QLatin1String(rootPath))
        return QAccessible::queryAccessibleInterface(qApp);
    const QStringList parts = path.split(QLatin1Char('/'));
    bool isId = false;
    // The leading slash yields an empty first piece, so "/org/a11y/atspi/accessible/12" splits
    // into six pieces with the id at index 5. A path of another length, or one whose last piece is
    // not a number, gives null.
    const QAccessible::Id id = parts.size() == 6 ? parts.at(5).toUInt(&isId) : 0;
    return isId ? QAccessible::accessibleInterface(id) : nullptr;
}

// The top-level the bridge measures window coordinates from.
QAccessibleInterface *windowOf(QAccessibleInterface *interface)
{
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    // The walk stops at the node itself if it already is a window or dialog, or sits directly
    // under the application. It ends with null when the parents run out first.
    while (interface && interface->role() != QAccessible::Dialog && interface->role() != QAccessible::Window
           && interface->parent() != application)
        interface = interface->parent();
    return interface;
}

// How a node's logical pixels map to the device's.
struct Scaling
{
    QPoint origin;
    qreal factor = 1;
};

Scaling scalingOf(QAccessibleInterface *interface)
{
    // A null node is allowed here, since handleMessage asks for the scaling before it tests for
    // one. Without a window the primary screen stands in, and without any screen the default
    // factor of 1 sends the call to the bridge unchanged.
    const QWindow *window = interface ? interface->window() : nullptr;
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return {screen->geometry().topLeft(), window ? window->devicePixelRatio() : screen->devicePixelRatio()};
}

// What window or parent coordinates are measured from; none for the screen's.
QAccessibleInterface *originOf(QAccessibleInterface *interface, uint coordinates)
{
    // A coordinate type that is neither window nor parent counts as the screen's. The result can
    // also be null when no such window or parent exists, and the callers then treat the
    // coordinates as screen ones. The node itself must not be null for parent coordinates.
    if (coordinates == windowCoordinates)
        return windowOf(interface);
    return coordinates == parentCoordinates ? interface->parent() : nullptr;
}

// Where an area of the node shows, in device pixels, in the coordinates asked for.
QRect placed(QAccessibleInterface *interface, const QRect &screenRect, uint coordinates, const Scaling &scaling)
{
    const QRect device = toDevicePixels(screenRect, scaling.origin, scaling.factor);
    QAccessibleInterface *origin = originOf(interface, coordinates);
    if (!origin)
        return device;
    // Both corners are scaled on the screen before they are subtracted, so the offset agrees with
    // the screen positions reported for each. At factor 1.5 and origin 0, a window at x 1 lies at
    // 2 and a node at x 2 lies at 3, which gives 1; scaling the offset of 1 directly would round
    // to 2.
    return device.translated(-toDevicePixels(origin->rect(), scaling.origin, scaling.factor).topLeft());
}

// A point the caller gives in device pixels, as the bridge takes it.
QPoint unplaced(QAccessibleInterface *interface, const QPoint &point, uint coordinates, const Scaling &scaling)
{
    QAccessibleInterface *origin = originOf(interface, coordinates);
    if (!origin)
        return toLogicalPixels(point, scaling.origin, scaling.factor);
    // The reverse of placed: the point is moved onto the screen in device pixels, converted there,
    // then made relative again in logical pixels. With factor 2, screen origin 0 and a window at x
    // 100, point 30 becomes 230, then 115, then 15.
    const QPoint onScreen = point + toDevicePixels(origin->rect(), scaling.origin, scaling.factor).topLeft();
    return toLogicalPixels(onScreen, scaling.origin, scaling.factor) - origin->rect().topLeft();
}

QVariantList asExtents(const QRect &rect)
{
    // One struct argument, as the Component and Image extents calls answer; the Text calls answer
    // with four separate integers through asFour.
    return {QVariant::fromValue(ExtentsReply{rect.x(), rect.y(), rect.width(), rect.height()})};
}

QVariantList asPair(int first, int second)
{
    return {first, second};
}

QVariantList asFour(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// Answers the calls that carry positions; the rest it hands to the bridge.
class DevicePixelFront : public QDBusVirtualObject
{
public:
    // The bridge becomes the QObject parent, so the front is deleted along with it.
    explicit DevicePixelFront(QDBusVirtualObject *bridge)
        : QDBusVirtualObject(bridge)
        , m_bridge(bridge)
    { }

    QString introspect(const QString &path) const override { return m_bridge ? m_bridge->introspect(path) : QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (!m_bridge)
            return false;
        QAccessibleInterface *interface = interfaceAt(message.path());
        // This test precedes the scaling tests because it must hold on every platform and at every
        // factor.
        if (interface && interface->isValid() && asksForAChildPastTheEnd(interface, message))
            return m_bridge->handleMessage(withArgument(message, 0, -1), connection);
        const Scaling scaling = scalingOf(interface);
        // An unknown or invalid node is left to the bridge to answer. At factor 1 logical and
        // device pixels coincide, so there is nothing to convert.
        if (!interface || !interface->isValid() || !m_devicePixels || qFuzzyCompare(scaling.factor, 1.0))
            return m_bridge->handleMessage(message, connection);
        const std::optional<QVariantList> answer = answerInDevicePixels(interface, message, scaling);
        if (answer) {
            // The reply is sent here, and returning true tells Qt D-Bus that the message has been
            // handled.
            connection.send(message.createReply(*answer));
            return true;
        }
        return m_bridge->handleMessage(pointsInLogicalPixels(interface, message, scaling), connection);
    }

private:
    // Qt 6.4's widgets index their child list unchecked, so a caller asking
    // for a child a list no longer has (it shrank since the caller counted)
    // crashed the program. The bridge answers an index below zero with no child.
    static bool asksForAChildPastTheEnd(QAccessibleInterface *interface, const QDBusMessage &message)
    {
        if (message.interface() != QLatin1String("org.a11y.atspi.Accessible")
            || message.member() != QLatin1String("GetChildAtIndex") || message.arguments().isEmpty())
            return false;
        // With three children, index 3 is caught and index 2 is not. A negative index is not
        // caught either and reaches the bridge as it came.
        return message.arguments().at(0).toInt() >= interface->childCount();
    }

    // The copy keeps the call's sender and serial, so the bridge's reply reaches the caller.
    static QDBusMessage withArgument(const QDBusMessage &message, int index, const QVariant &value)
    {
        // The index must already exist in the argument list; both callers check the argument count
        // before they get here.
        QVariantList arguments = message.arguments();
        arguments[index] = value;
        QDBusMessage changed = message;
        changed.setArguments(arguments);
        return changed;
    }

    static std::optional<QVariantList> answerInDevicePixels(QAccessibleInterface *interface,
                                                            const QDBusMessage &message, const Scaling &scaling)
    {
        // Interface and member are matched together, so a call that names no interface matches
        // nothing below and goes to the bridge.
        const QString call = message.interface() + QLatin1Char('.') + message.member();
        const QVariantList arguments = message.arguments();
        // A missing coordinate type reads as 0, which means screen coordinates.
        const auto argument = [&](int index) { return index < arguments.size() ? arguments.at(index).toUInt() : 0; };
        if (call == QLatin1String("org.a11y.atspi.Component.GetExtents"))
            return asExtents(placed(interface, interface->rect(), argument(0), scaling));
        if (call == QLatin1String("org.a11y.atspi.Component.GetPosition")) {
            const QRect rect = placed(interface, interface->rect(), argument(0), scaling);
            return asPair(rect.x(), rect.y());
        }
        if (call == QLatin1String("org.a11y.atspi.Component.GetSize")) {
            // A size does not depend on what the position is measured from, so screen coordinates
            // spare the search for an origin. It still goes through placed, so that it matches the
            // size in GetExtents.
            const QRect rect = placed(interface, interface->rect(), screenCoordinates, scaling);
            return asPair(rect.width(), rect.height());
        }
        // A node without text falls through, and the bridge answers its Text calls; the same goes
        // for calls with too few arguments.
        if (QAccessibleTextInterface *text = interface->textInterface()) {
            if (call == QLatin1String("org.a11y.atspi.Text.GetCharacterExtents") && arguments.size() >= 2)
                return asFour(placed(interface, text->characterRect(arguments.at(0).toInt()), argument(1), scaling));
            if (call == QLatin1String("org.a11y.atspi.Text.GetRangeExtents") && arguments.size() >= 3) {
                const int start = arguments.at(0).toInt();
                // A negative end means the end of the text: with 5 characters, start 2 and end -1
                // cover offsets 2, 3 and 4.
                const int end = arguments.at(1).toInt() < 0 ? text->characterCount() : arguments.at(1).toInt();
                // An empty or reversed range has no place on the screen, so this fixed answer is
                // neither scaled nor translated.
                if (end <= start)
                    return asFour(QRect(-1, -1, 0, 0));
                // The characters are united in logical pixels and scaled once at the end. A range
                // over several lines yields the one rectangle that bounds them all.
                QRect range = text->characterRect(start);
                for (int offset = start + 1; offset < end; ++offset)
                    range |= text->characterRect(offset);
                return asFour(placed(interface, range, argument(2), scaling));
            }
        }
        if (QAccessibleImageInterface *image = interface->imageInterface()) {
            const QRect shown(image->imagePosition(), image->imageSize());
            if (call == QLatin1String("org.a11y.atspi.Image.GetImageExtents"))
                return asExtents(placed(interface, shown, argument(0), scaling));
            if (call == QLatin1String("org.a11y.atspi.Image.GetImagePosition")) {
                const QRect rect = placed(interface, shown, argument(0), scaling);
                return asPair(rect.x(), rect.y());
            }
            if (call == QLatin1String("org.a11y.atspi.Image.GetImageSize")) {
                const QRect rect = placed(interface, shown, screenCoordinates, scaling);
                return asPair(rect.width(), rect.height());
            }
        }
        // No value means the call is not one of those above, or the node lacks the text or image
        // side it needs; handleMessage then forwards it.
        return std::nullopt;
    }

    // A call that names a point (what lies there, whether a node holds it)
    // reaches the bridge with the point in logical pixels.
    static QDBusMessage pointsInLogicalPixels(QAccessibleInterface *interface, const QDBusMessage &message,
                                              const Scaling &scaling)
    {
        static const QStringList pointCalls{QStringLiteral("org.a11y.atspi.Component.Contains"),
                                            QStringLiteral("org.a11y.atspi.Component.GetAccessibleAtPoint"),
                                            QStringLiteral("org.a11y.atspi.Text.GetOffsetAtPoint")};
        QVariantList arguments = message.arguments();
        // These calls carry x, y and the coordinate type in that order. With fewer than three
        // arguments the message goes on untouched, which also keeps the indexing below in range.
        if (!pointCalls.contains(message.interface() + QLatin1Char('.') + message.member()) || arguments.size() < 3)
            return message;
        const QPoint logical = unplaced(interface, QPoint(arguments.at(0).toInt(), arguments.at(1).toInt()),
                                        arguments.at(2).toUInt(), scaling);
        return withArgument(withArgument(message, 0, logical.x()), 1, logical.y());
    }

    // Turns null when the bridge is destroyed, so introspect and handleMessage can tell instead of
    // calling a dead object.
    QPointer<QDBusVirtualObject> m_bridge;
    // X11's screen coordinates are device pixels; elsewhere positions pass as they are.
    const bool m_devicePixels = QGuiApplication::platformName() == QLatin1String("xcb");
};

// Once the bridge has put its object on the bus, this one takes its place.
void stepInFrontOfTheBridge()
{
    // Looks up an existing connection by name and opens none; if the bridge has not made it,
    // isConnected() is false.
    QDBusConnection bus(QString::fromLatin1(busName));
    if (!bus.isConnected())
        return;
    auto *bridge = qobject_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(QString::fromLatin1(accessiblePath)));
    // Finding a front already in place ends the call, so repeated activations never stack one
    // front on another.
    if (!bridge || dynamic_cast<DevicePixelFront *>(bridge))
        return;
    qDBusRegisterMetaType<ExtentsReply>();
    auto *front = new DevicePixelFront(bridge);
    // The path must be free before another object can be registered on it. SubPath routes every
    // node's path below it to the same object. If the front cannot be registered, the bridge goes
    // back in its place and the front is deleted.
    bus.unregisterObject(QString::fromLatin1(accessiblePath));
    if (!bus.registerVirtualObject(QString::fromLatin1(accessiblePath), front, QDBusConnection::SubPath)) {
        bus.registerVirtualObject(QString::fromLatin1(accessiblePath), bridge, QDBusConnection::SubPath);
        delete front;
    }
}

// The bridge turns active, then puts its object on the bus in the same call:
// the front steps in once that call is over.
class BridgeWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        // Turning inactive undoes nothing; a later activation runs the same step, which leaves an
        // existing front alone.
        if (active)
            QMetaObject::invokeMethod(qApp, &stepInFrontOfTheBridge, Qt::QueuedConnection);
    }
};

} // namespace

void reportAccessiblePositionsInDevicePixels()
{
    static bool installed = false;
    // exchange returns the earlier value, so only the first call gets past this line.
    if (std::exchange(installed, true))
        return;
    // Qt keeps a pointer to the observer, so it must outlive this call. The post routine takes it
    // out again while the application object is being destroyed.
    static BridgeWatch watch;
    QAccessible::installActivationObserver(&watch);
    qAddPostRoutine([] { QAccessible::removeActivationObserver(&watch); });
    // An observer hears only of changes, so accessibility that is already active needs the step
    // queued here. Should it be queued twice, the second run finds the front and returns.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(qApp, &stepInFrontOfTheBridge, Qt::QueuedConnection);
}

} // namespace wenu
