#include "screens/settings/WebsiteListView.h"

#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/settings/SettingsLook.h"

#include <QMouseEvent>
#include <QPainter>

namespace wenu {

namespace {

constexpr int rowHeight = 44;
constexpr int rowSpacing = 4;
constexpr int dividerSpace = 9; // 4 above, the line, 4 below

const QString switchPrefix = QStringLiteral("site:");
const QString deletePrefix = QStringLiteral("remove:");

} // namespace

WebsiteListView::WebsiteListView(DistractionSettings &drawer, QWidget *parent)
    : QWidget(parent)
    , m_drawer(drawer)
{
    installPaintedControlsAccessibility();
    addPaintedControlsKeyboard(this);
    setAccessibleName(QStringLiteral("Websites"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rebuild();
}

void WebsiteListView::rebuild()
{
    m_rows = m_drawer.websiteRows();
    setFixedHeight(sizeHint().height());
    update();
}

QSize WebsiteListView::sizeHint() const
{
    if (m_rows.isEmpty())
        return {260, 1};
    return {260, rowRect(int(m_rows.size()) - 1).bottom() + 1};
}

QRect WebsiteListView::rowRect(int index) const
{
    int top = index * (rowHeight + rowSpacing);
    if (!m_rows[index].isPreset)
        top += dividerSpace;
    return QRect(0, top, width(), rowHeight);
}

QRect WebsiteListView::switchRect(int index) const
{
    const QRect box = rowRect(index);
    return QRect(box.right() - 12 - 44, box.center().y() - 12, 44, 24);
}

QRect WebsiteListView::deleteRect(int index) const
{
    return QRect(switchRect(index).left() - 12 - 20, rowRect(index).center().y() - 10, 20, 20);
}

void WebsiteListView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_rows.size(); ++i) {
        const WebsiteRow &row = m_rows[i];
        const QRect box = rowRect(i);
        if (!row.isPreset && (i == 0 || m_rows[i - 1].isPreset))
            painter.fillRect(QRect(0, box.top() - rowSpacing - 5, width(), 1), theme::white(0.2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(row.isBlocked ? settingslook::distractionRed(0.1) : theme::white(0.05));
        painter.drawRoundedRect(QRectF(box), 8, 8);
        const QRectF globe(box.left() + 12, box.center().y() - 14, 28, 28);
        painter.setBrush(theme::white(0.1));
        painter.drawRoundedRect(globe, 6, 6);
        paintSymbol(painter, QStringLiteral("globe"), globe.adjusted(7, 7, -7, -7), theme::white(0.6));
        const int left = int(globe.right()) + 12;
        const int right = (row.isPreset ? switchRect(i).left() : deleteRect(i).left()) - 12;
        painter.setFont(theme::font(13));
        painter.setPen(theme::white());
        const bool twoLines = row.pattern != row.name;
        const QFontMetrics metrics(painter.font());
        painter.drawText(QRect(left, box.top() + (twoLines ? 6 : 0), right - left, twoLines ? 18 : box.height()),
                         Qt::AlignVCenter, metrics.elidedText(row.name, Qt::ElideRight, right - left));
        if (twoLines) {
            painter.setFont(theme::font(10));
            painter.setPen(theme::white(0.5));
            painter.drawText(QRect(left, box.top() + 24, right - left, 14), Qt::AlignVCenter, row.pattern);
        }
        if (!row.isPreset) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::white(0.1));
            painter.drawEllipse(QRectF(deleteRect(i)));
            paintSymbol(painter, QStringLiteral("xmark"), QRectF(deleteRect(i)).adjusted(5, 5, -5, -5),
                        theme::white(0.5), QFont::DemiBold);
        }
        settingslook::paintSwitch(painter, QRectF(switchRect(i)),
                                  row.isBlocked ? settingslook::distractionRed() : settingslook::allowedGreen(), 18,
                                  row.isBlocked ? -8 : 8);
    }
}

void WebsiteListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (switchRect(i).adjusted(-4, -4, 4, 4).contains(point))
            return toggle(i);
        if (!m_rows[i].isPreset && deleteRect(i).adjusted(-4, -4, 4, 4).contains(point))
            return remove(i);
    }
}

void WebsiteListView::toggle(int index)
{
    const WebsiteRow row = m_rows[index];
    if (row.isPreset)
        m_drawer.togglePresetWebsite(row.pattern);
    else
        m_drawer.removeWebsite(row.pattern);
}

void WebsiteListView::remove(int index)
{
    m_drawer.removeWebsite(m_rows[index].pattern);
}

std::optional<std::pair<int, bool>> WebsiteListView::keyed(const QString &key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (key == switchPrefix + m_rows[i].pattern)
            return std::pair(i, false);
        if (!m_rows[i].isPreset && key == deletePrefix + m_rows[i].pattern)
            return std::pair(i, true);
    }
    return std::nullopt;
}

QStringList WebsiteListView::paintedChildren(const QString &parentKey) const
{
    QStringList keys;
    if (!parentKey.isEmpty())
        return keys;
    for (const WebsiteRow &row : m_rows) {
        keys << switchPrefix + row.pattern;
        if (!row.isPreset)
            keys << deletePrefix + row.pattern;
    }
    return keys;
}

std::optional<PaintedControl> WebsiteListView::paintedControl(const QString &key) const
{
    const auto found = keyed(key);
    if (!found)
        return std::nullopt;
    const WebsiteRow &row = m_rows[found->first];
    PaintedControl control;
    if (found->second) {
        control.name = QStringLiteral("Remove ") + row.pattern;
        control.rect = deleteRect(found->first);
        return control;
    }
    control.role = QAccessible::CheckBox;
    control.name = row.name;
    control.description = row.isBlocked ? QStringLiteral("Blocked") : QStringLiteral("Allowed");
    control.rect = switchRect(found->first);
    control.checkable = true;
    control.checked = row.isBlocked;
    return control;
}

void WebsiteListView::pressPaintedControl(const QString &key)
{
    if (const auto found = keyed(key))
        found->second ? remove(found->first) : toggle(found->first);
}

} // namespace wenu
