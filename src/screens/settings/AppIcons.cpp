#include "screens/settings/AppIcons.h"

#include "base/Clock.h"

#include <QIcon>

#include <utility>

namespace wenu {

namespace {

// A lookup and decode can take a few milliseconds the first time: two per
// turn of the event loop keep each turn well inside a frame.
constexpr int iconsPerTurn = 2;

} // namespace

AppIcons::AppIcons(QSize size, QObject *parent)
    : QObject(parent)
    , m_size(size)
{ }

QPixmap AppIcons::icon(const QString &name, qreal devicePixelRatio)
{
    if (name.isEmpty())
        return {};
    if (devicePixelRatio != m_devicePixelRatio) {
        m_devicePixelRatio = devicePixelRatio;
        m_icons.clear();
        m_queue.clear();
    }
    const auto found = m_icons.constFind(name);
    if (found != m_icons.cend())
        return *found;
    if (!m_queue.contains(name))
        m_queue << name;
    scheduleLoad();
    return {};
}

void AppIcons::scheduleLoad()
{
    if (std::exchange(m_scheduled, true))
        return;
    Clock::current().singleShot(Clock::Duration::zero(), this, [this] { loadSome(); });
}

void AppIcons::loadSome()
{
    m_scheduled = false;
    for (int i = 0; i < iconsPerTurn && !m_queue.isEmpty(); ++i) {
        const QString name = m_queue.takeFirst();
        const QIcon icon = QIcon::fromTheme(name);
        m_icons.insert(name, icon.isNull() ? QPixmap() : icon.pixmap(m_size, m_devicePixelRatio));
    }
    if (!m_queue.isEmpty())
        scheduleLoad();
    Q_EMIT loaded();
}

} // namespace wenu
