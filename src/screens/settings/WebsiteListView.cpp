/*
 * Paints the sites in one widget, with rectangles for rows instead of child widgets. m_rows is a
 * snapshot that rebuild() takes from the drawer; painting, the mouse and the accessibility methods
 * read it and use the same rectangles, so what is drawn, pressed and announced agrees. A press
 * changes the drawer, not m_rows, so rebuild() has to run after a change for it to show.
 */
#include "screens/settings/WebsiteListView.h"

#include "panel/controls/PillSwitch.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"
#include "screens/settings/SettingsLook.h"

#include <QMouseEvent>
#include <QPainter>

namespace wenu {

namespace {

constexpr int rowHeight = 44;
constexpr int rowSpacing = 4;
constexpr int dividerSpace = 9; // 4 above, the line, 4 below

const QString switchPart = QStringLiteral("site");
const QString deletePart = QStringLiteral("remove");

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
    // QRect::bottom() is the last pixel inside, hence the + 1. Two presets and one added site end
    // at 2 * 48 + 9 + 44 = 149.
    return {260, rowRect(int(m_rows.size()) - 1).bottom() + 1};
}

// The index must be valid. A site that is not a preset is moved down by the divider's space, so
// the presets must come first in the list. As row 2, the first added site starts at 2 * 48 + 9 =
// 105.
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
    // In a list 300 wide the switch covers 243 to 286 and the delete circle 211 to 230.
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
        // Draws the divider once, above the first added site, also when there are no presets. With
        // that row at 105 the line is at 96, 4 below the previous row's end at 92.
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
        // A preset has no delete circle, so its text may run on to the switch: up to 231 instead
        // of 199 at a width of 300.
        const int right = (row.isPreset ? switchRect(i).left() : deleteRect(i).left()) - 12;
        painter.setFont(theme::font(13));
        painter.setPen(theme::white());
        // A name equal to its pattern is shown once, centred over the row's height.
        const bool twoLines = row.pattern != row.name;
        const QFontMetrics metrics(painter.font());
        painter.drawText(QRect(left, box.top() + (twoLines ? 6 : 0), right - left, twoLines ? 18 : box.height()),
                         Qt::AlignVCenter, elidedLine(painter.font(), row.name, right - left));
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
        paintSwitch(painter, QRectF(switchRect(i)),
                    tintedSwitch(row.isBlocked ? settingslook::distractionRed() : theme::sessionGreen()),
                    tintedKnob(QRectF(switchRect(i)), row.isBlocked ? -8 : 8));
    }
}

void WebsiteListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    for (int i = 0; i < m_rows.size(); ++i) {
        // The target is 4 larger on each side; with 12 between switch and circle the two do not
        // overlap. Returning at once matters, as the call may lead to a change of m_rows under the
        // loop.
        if (switchRect(i).adjusted(-4, -4, 4, 4).contains(point))
            return toggle(i);
        if (!m_rows[i].isPreset && deleteRect(i).adjusted(-4, -4, 4, 4).contains(point))
            return remove(i);
    }
}

void WebsiteListView::toggle(int index)
{
    // A copy, so the pattern stays valid if the drawer's change leads to rebuild().
    const WebsiteRow row = m_rows[index];
    // A preset is toggled in the drawer, while an added site is removed by its switch just as by
    // its delete circle.
    if (row.isPreset)
        m_drawer.togglePresetWebsite(row.pattern);
    else
        m_drawer.removeWebsite(row.pattern);
}

void WebsiteListView::remove(int index)
{
    m_drawer.removeWebsite(m_rows[index].pattern);
}

int WebsiteListView::paintedRowCount() const
{
    return int(m_rows.size());
}

QString WebsiteListView::paintedRowKey(int row) const
{
    // The drawer knows a row by its pattern too, and unlike the index it does not shift when other
    // rows come or go.
    return m_rows[row].pattern;
}

QStringList WebsiteListView::paintedParts(int row) const
{
    if (m_rows[row].isPreset)
        return {switchPart};
    return {switchPart, deletePart};
}

std::optional<PaintedControl> WebsiteListView::paintedPart(int index, const QString &part) const
{
    const WebsiteRow &row = m_rows[index];
    PaintedControl control;
    // Whatever is not the delete part is described as the switch.
    if (part == deletePart) {
        control.name = QStringLiteral("Remove ") + row.pattern;
        control.rect = deleteRect(index);
        return control;
    }
    control.role = QAccessible::CheckBox;
    control.name = row.name;
    control.description = row.isBlocked ? QStringLiteral("Blocked") : QStringLiteral("Allowed");
    control.rect = switchRect(index);
    control.checkable = true;
    control.checked = row.isBlocked;
    return control;
}

void WebsiteListView::pressPaintedPart(int index, const QString &part)
{
    // Leads to the same two methods as the mouse, so both ways act alike.
    part == deletePart ? remove(index) : toggle(index);
}

} // namespace wenu
