/*
 * Lays the drawer's groups out as one flat list of rows, then paints, hit-tests and describes them
 * from that list instead of giving each row a widget. rebuild() takes a snapshot of the groups and
 * works out where each row starts. Painting, mouse handling and the painted-control overrides all
 * get their rectangles from the same helpers, so what is drawn and what can be pressed stay
 * together. Mouse and painted-control presses meet in press(), which changes the drawer and not
 * the rows; the new state shows after the owner calls rebuild().
 */
#include "screens/settings/AppListView.h"

#include "panel/controls/PillSwitch.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"
#include "screens/settings/SettingsLook.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace wenu {

namespace {

constexpr int headerHeight = 34;
constexpr int appHeight = 44;
constexpr int groupSpacing = 6;
constexpr int appSpacing = 4;
constexpr int appIndent = 20;
constexpr int iconSide = 28;
// These keys tie paintedParts(), paintedPart() and pressPaintedPart() together: a part is offered,
// described and pressed under the same string.
const QString expandPart = QStringLiteral("group");
const QString blockAllPart = QStringLiteral("block");
const QString appPart = QStringLiteral("app");

QString categoryName(AppFunctionalCategory category)
{
    return rawValue(category);
}

} // namespace

AppListView::AppListView(DistractionSettings &drawer, QWidget *parent)
    : QWidget(parent)
    , m_drawer(drawer)
    , m_icons(QSize(iconSide, iconSide))
{
    // Icons arrive after the rows were painted with placeholders, so the view repaints and
    // paintApp() asks for them again. qOverload<>() picks the update() that takes no arguments.
    connect(&m_icons, &AppIcons::loaded, this, qOverload<>(&QWidget::update));
    installPaintedControlsAccessibility();
    addPaintedControlsKeyboard(this);
    setAccessibleName(QStringLiteral("Applications"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rebuild();
}

// Rows are stored top to bottom, which paintEvent()'s binary search depends on. With a first group
// open on two applications and a closed second one, the tops are 0 (header), 38 and 86
// (applications) and 136 (header), and the height is 170.
void AppListView::rebuild()
{
    // Rows hold indices into m_groups, so both lists are replaced together; old rows against new
    // groups could point past the end.
    m_groups = m_drawer.groupedApps();
    m_rows.clear();
    int top = 0;
    for (int group = 0; group < m_groups.size(); ++group) {
        if (group > 0)
            top += groupSpacing;
        m_rows << Row{top, headerHeight, group, -1};
        top += headerHeight;
        if (!m_drawer.isExpanded(m_groups[group].category))
            continue;
        top += appSpacing;
        for (int app = 0; app < m_groups[group].apps.size(); ++app) {
            if (app > 0)
                top += appSpacing;
            m_rows << Row{top, appHeight, group, app};
            top += appHeight;
        }
    }
    m_height = top;
    // The height is fixed to the content so that a surrounding scroll area has the full list to
    // scroll over. An empty list still gets one pixel.
    setFixedHeight(qMax(m_height, 1));
    update();
}

QSize AppListView::sizeHint() const
{
    return {260, qMax(m_height, 1)};
}

// The width is read at each call and not stored in the row, so a resize needs no rebuild().
QRect AppListView::rowRect(const Row &row) const
{
    const int indent = row.app < 0 ? 0 : appIndent;
    return QRect(indent, row.top, width() - indent, row.height);
}

// Counts back from the right edge: a 10 px margin, the chevron's 16 px column, a 6 px gap, then
// the 18 px mark. In a view 260 px wide, right() is 259 and the mark starts at x = 209.
QRect AppListView::blockAllRect(const Row &row) const
{
    const QRect box = rowRect(row);
    return QRect(box.right() - 10 - 16 - 6 - 18, box.center().y() - 9, 18, 18);
}

// A 44 by 24 px switch, 12 px in from the right edge and centred on the row.
QRect AppListView::switchRect(const Row &row) const
{
    const QRect box = rowRect(row);
    return QRect(box.right() - 12 - 44, box.center().y() - 12, 44, 24);
}

void AppListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    // Rows are in order: skip to the first one in the dirty area.
    auto first = std::lower_bound(m_rows.cbegin(), m_rows.cend(), dirty.top(),
                                  [](const Row &row, int y) { return row.top + row.height < y; });
    // Stops at the first row that starts below the dirty area. If that area starts at y = 100 and
    // rows end at 34, 82 and 130, the search above skips two rows and painting begins with the
    // third.
    for (auto it = first; it != m_rows.cend() && it->top <= dirty.bottom(); ++it) {
        if (it->app < 0)
            paintHeader(painter, *it);
        else
            paintApp(painter, *it);
    }
}

void AppListView::paintHeader(QPainter &painter, const Row &row) const
{
    const AppGroup &group = m_groups[row.group];
    const QRect box = rowRect(row);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::white(0.05));
    painter.drawRoundedRect(QRectF(box), 8, 8);
    paintSymbol(painter, symbolName(group.category), QRectF(box.left() + 10 + 2, box.center().y() - 5.5, 11, 11),
                theme::white(0.8), QFont::Medium);
    const QString name = categoryName(group.category);
    painter.setFont(theme::font(13, QFont::DemiBold));
    painter.setPen(theme::white());
    const int nameLeft = box.left() + 10 + 16 + 6;
    // The count stands right after the name, so its position comes from the name's width in the
    // font set just above. Measuring after the next setFont() would give the wrong offset.
    const int nameWidth = QFontMetrics(painter.font()).horizontalAdvance(name);
    painter.drawText(QRect(nameLeft, box.top(), nameWidth + 1, box.height()), Qt::AlignVCenter, name);
    painter.setFont(theme::font(10, QFont::Medium));
    painter.setPen(theme::white(0.5));
    painter.drawText(QRect(nameLeft + nameWidth + 6, box.top(), 60, box.height()), Qt::AlignVCenter,
                     QString::number(group.apps.size()));

    // Inset by half of the 1.5 px pen, so the ring's stroke stays inside the mark's rectangle.
    const QRectF mark = QRectF(blockAllRect(row)).adjusted(0.75, 0.75, -0.75, -0.75);
    const bool all = m_drawer.allAppsBlocked(group.apps);
    const int count = m_drawer.distractionCount(group.apps);
    painter.setBrush(all ? settingslook::distractionRed(0.2) : theme::white(0.08));
    painter.setPen(QPen(all ? settingslook::distractionRed() : theme::white(0.3), 1.5));
    painter.drawEllipse(mark);
    painter.setPen(Qt::NoPen);
    // Three states: a red dot when all applications are blocked, a dash when some are, and an
    // empty ring when none is.
    if (all) {
        painter.setBrush(settingslook::distractionRed());
        painter.drawEllipse(mark.center(), 5, 5);
    } else if (count > 0) {
        painter.setBrush(theme::white(0.6));
        painter.drawRoundedRect(QRectF(mark.center().x() - 3, mark.center().y() - 1, 6, 2), 1, 1);
    }
    // The origin moves to the chevron's centre so that it turns in place. restore() undoes this,
    // because the same painter goes on to the next row.
    painter.save();
    painter.translate(box.right() - 10 - 8, box.center().y());
    painter.rotate(m_drawer.isExpanded(group.category) ? 90 : 0);
    paintSymbol(painter, QStringLiteral("chevron.right"), QRectF(-4.5, -4.5, 9, 9), theme::white(0.5), QFont::DemiBold);
    painter.restore();
}

void AppListView::paintApp(QPainter &painter, const Row &row) const
{
    const RunningAppInfo &app = m_groups[row.group].apps[row.app];
    // The category is asked from the drawer at paint time, not taken from the row.
    const bool distraction = m_drawer.categoryOf(app) == AppCategory::distraction;
    const QColor tint = distraction ? settingslook::distractionRed() : theme::sessionGreen();
    const QRect box = rowRect(row);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::faded(tint, 0.08));
    painter.drawRoundedRect(QRectF(box), 8, 8);
    const QRect iconBox(box.left() + 12, box.center().y() - iconSide / 2, iconSide, iconSide);
    // The call may queue the icon and return a null pixmap. It passes the device's pixel ratio
    // because AppIcons drops its pixmaps when the ratio changes.
    const QPixmap icon = m_icons.icon(app.iconName, painter.device()->devicePixelRatioF());
    if (icon.isNull()) {
        painter.setBrush(theme::systemGray(0.3));
        painter.drawRoundedRect(QRectF(iconBox), 6, 6);
    } else {
        // An icon the theme has only smaller is drawn at its size, centred.
        QRectF place(QPointF(), icon.deviceIndependentSize());
        place.moveCenter(QRectF(iconBox).center());
        painter.drawPixmap(place, icon, QRectF(icon.rect()));
    }
    const QRect switchBox = switchRect(row);
    painter.setFont(theme::font(13));
    painter.setPen(theme::white());
    // QRect::right() is the last pixel inside the box, hence the 1 before the 12 px gap.
    const int left = iconBox.right() + 1 + 12;
    // The name is cut 12 px short of the switch. In a very narrow view that width would go
    // negative, so it is held at 0.
    const QString name = elidedLine(painter.font(), app.localizedName, qMax(0, switchBox.left() - 12 - left));
    painter.drawText(QRect(left, box.top(), switchBox.left() - left, box.height()), Qt::AlignVCenter, name);
    paintSwitch(painter, QRectF(switchBox), tintedSwitch(tint), tintedKnob(QRectF(switchBox), distraction ? -10 : 10));
}

void AppListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    for (const Row &row : std::as_const(m_rows)) {
        if (!rowRect(row).contains(point))
            continue;
        if (row.app >= 0) {
            // On an application row only the switch reacts, with 4 px of tolerance on each side. A
            // header reacts everywhere: the mark blocks, the rest expands or collapses.
            if (switchRect(row).adjusted(-4, -4, 4, 4).contains(point))
                press(row, Part::appSwitch);
        } else {
            press(row, blockAllRect(row).adjusted(-4, -4, 4, 4).contains(point) ? Part::blockAll : Part::expand);
        }
        // Leaves the loop at once: press() can lead to rebuild(), which replaces m_rows and leaves
        // row dangling.
        return;
    }
}

void AppListView::press(const Row &row, Part part)
{
    // A copy, not a reference: the drawer's change signal can run rebuild() inside the toggle call
    // and replace m_groups while the arguments are still in use.
    const AppGroup group = m_groups[row.group];
    switch (part) {
    case Part::expand: m_drawer.toggleCategory(group.category); break;
    case Part::blockAll: m_drawer.toggleBlockAll(group.apps); break;
    case Part::appSwitch: m_drawer.toggleDistraction(group.apps[row.app]); break;
    }
}

int AppListView::paintedRowCount() const
{
    return int(m_rows.size());
}

// The key names the row's content, not its position, so it stays the same when groups above open
// or close. rowIndex must be below paintedRowCount().
QString AppListView::paintedRowKey(int rowIndex) const
{
    const Row &row = m_rows[rowIndex];
    const AppGroup &group = m_groups[row.group];
    return row.app < 0 ? categoryName(group.category) : group.apps[row.app].bundleIdentifier;
}

QStringList AppListView::paintedParts(int row) const
{
    if (m_rows[row].app < 0)
        return {expandPart, blockAllPart};
    return {appPart};
}

std::pair<int, int> AppListView::offeredRows() const
{
    // Only what is in view: a desktop may list thousands of applications.
    const QRect visible = visibleRegion().boundingRect();
    // With no row in view the result stays {-1, -2}, an empty range: last - first + 1 is 0.
    int first = -1;
    int last = -2;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!rowRect(m_rows[i]).intersects(visible))
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    return {first, last};
}

std::optional<PaintedControl> AppListView::paintedPart(int rowIndex, const QString &part) const
{
    const Row &row = m_rows[rowIndex];
    const AppGroup &group = m_groups[row.group];
    PaintedControl control;
    if (part == expandPart) {
        control.name = categoryName(group.category);
        control.description =
            QStringLiteral("%1 apps, %2")
                .arg(group.apps.size())
                .arg(m_drawer.isExpanded(group.category) ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
        control.rect = rowRect(row);
    } else if (part == blockAllPart) {
        const bool all = m_drawer.allAppsBlocked(group.apps);
        control.name = all ? QStringLiteral("Unblock all apps in this category")
                           : QStringLiteral("Block all apps in this category");
        control.description = categoryName(group.category);
        control.rect = blockAllRect(row);
    } else {
        // Reached for the application part, which paintedParts() offers on application rows alone.
        // A header's app is -1 and is no valid index here.
        const RunningAppInfo &app = group.apps[row.app];
        const bool distraction = m_drawer.categoryOf(app) == AppCategory::distraction;
        control.role = QAccessible::CheckBox;
        control.name = app.localizedName;
        control.description = distraction ? QStringLiteral("Distraction") : QStringLiteral("Work");
        control.rect = switchRect(row);
        control.checkable = true;
        control.checked = distraction;
    }
    return control;
}

// Takes the same path as a mouse click, so keyboard and accessibility presses have the same
// effect.
void AppListView::pressPaintedPart(int row, const QString &part)
{
    press(m_rows[row], part == expandPart ? Part::expand : part == blockAllPart ? Part::blockAll : Part::appSwitch);
}

} // namespace wenu
