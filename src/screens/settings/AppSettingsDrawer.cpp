/*
 * Builds the drawer's controls and keeps them in step with a DistractionSettings object that holds
 * the state. Edits go one way, from a control's handler into that object; its changed signal then
 * runs refresh(), which writes the state back into the controls and rebuilds both lists. The tabs
 * and the idle row must be built before the first refresh(), because it uses the widgets they
 * create. The close button and Escape both end in the owner's callback; the drawer does not hide
 * itself.
 */
#include "screens/settings/AppSettingsDrawer.h"

#include "panel/controls/DrawerFrame.h"
#include "panel/controls/GlassScrollBar.h"
#include "panel/controls/GlassSegmentedPicker.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/PillSwitch.h"
#include "panel/controls/ScrollHint.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"
#include "screens/settings/AppListView.h"
#include "screens/settings/SettingsControls.h"
#include "screens/settings/SettingsLook.h"
#include "screens/settings/WebsiteListView.h"
#include "screens/settings/logic/DistractionSettings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wenu {

namespace {

constexpr int padding = 20;

// The scroll area is created without a parent; the layout it is later added to gives it one, and
// with it an owner.
QScrollArea *listScroll(QWidget *list)
{
    auto *scroll = new QScrollArea;
    setSeeThroughContent(scroll, list);
    return scroll;
}

// The button shows a symbol and no text, so the accessible name is what tells a screen reader its
// purpose.
SymbolButton *toolButton(const QString &symbol, const QString &name)
{
    auto *button = new SymbolButton(symbol, 12, QFont::Normal);
    button->setColors(theme::white(0.7), theme::white(1.0));
    button->setAccessibleName(name);
    return button;
}

} // namespace

AppSettingsDrawer::AppSettingsDrawer(DistractionSettings &drawer, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_drawer(drawer)
    , m_onClose(std::move(onClose))
    , m_frame(new DrawerFrame(this))
{
    setAccessibleName(QStringLiteral("Distraction Settings"));
    // The frame is a background outside the layout: it stays below its siblings in stacking order,
    // and resizeEvent() gives it its size.
    m_frame->lower();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->addWidget(new TextLabel(QStringLiteral("Distraction Settings"), theme::text::drawerTitle, theme::white()),
                      1);
    auto *close = toolButton(QStringLiteral("xmark"), QStringLiteral("Close"));
    close->setColors(theme::white(0.8), theme::white(1.0));
    onClick(close, m_onClose);
    header->addWidget(close);
    layout->addLayout(header);

    OptionList tabs{{qint64(0), qint64(1)},
                    [](const QVariant &tab) { return DistractionSettings::settingsTabLabel(tab.toLongLong()); }};
    m_tabs = new GlassSegmentedPicker(QVariant(m_drawer.selectedTab()), tabs, theme::accent());
    m_tabs->setAccessibleName(QStringLiteral("Apps or websites"));
    // The handler just stores the tab. The visible page is switched in refresh(), so a tab chosen
    // from elsewhere takes the same route.
    connect(m_tabs, &GlassSegmentedPicker::selectionChanged, this,
            [this](const QVariant &tab) { m_drawer.setSelectedTab(tab.toLongLong()); });
    layout->addWidget(m_tabs);

    // The order of the pages matters: refresh() shows index 0 for tab 0 and index 1 otherwise.
    m_pages = new QStackedWidget;
    m_pages->addWidget(buildAppsTab());
    m_pages->addWidget(buildWebsitesTab());
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildIdleRow());

    // Connected only now that the widgets exist, since refresh() dereferences them. The direct
    // call fills them in for the first time.
    connect(&m_drawer, &DistractionSettings::changed, this, &AppSettingsDrawer::refresh);
    refresh();
}

QWidget *AppSettingsDrawer::buildAppsTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(new TextLabel(QStringLiteral("All Apps"), theme::text::bodyStrong, theme::white()), 1);
    // The symbol and name given here are provisional; refresh() sets both from the state of the
    // groups.
    m_expandAll = toolButton(QStringLiteral("rectangle.compress.vertical"), QStringLiteral("Collapse All"));
    onClick(m_expandAll, [this] { m_drawer.toggleAllCategories(); });
    auto *refresh = toolButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Refresh apps"));
    onClick(refresh, [this] { m_drawer.loadInstalledApps(); });
    toolbar->addWidget(m_expandAll);
    toolbar->addWidget(refresh);
    layout->addLayout(toolbar);

    auto *search = new QHBoxLayout;
    search->setSpacing(8);
    m_search = new GlassTextField(QStringLiteral("Search apps..."), Qt::Horizontal);
    m_search->setAccessibleName(QStringLiteral("Search apps"));
    m_search->editor()->setAccessibleName(QStringLiteral("Search apps"));
    // Typing sends the text to the drawer. When the change comes back through refresh(), the two
    // texts already match and the field is left alone.
    connect(m_search, &GlassTextField::textChanged, this,
            [this](const QString &text) { m_drawer.setAppSearchQuery(text); });
    search->addWidget(m_search, 1);
    m_clearSearch = toolButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Clear search"));
    // The field is not touched here; its text follows the drawer's query in refresh().
    onClick(m_clearSearch, [this] { m_drawer.clearSearch(); });
    search->addWidget(m_clearSearch);
    layout->addLayout(search);

    m_apps = new AppListView(m_drawer);
    // The application list shows no scroll indicator: the hint row under it says it goes on.
    ScrollHint *hint = nullptr;
    layout->addLayout(formWithScrollHint(listScroll(m_apps), hint), 1);
    return tab;
}

QWidget *AppSettingsDrawer::buildWebsitesTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel *caption = new TextLabel(QStringLiteral("Block websites that distract you during work sessions."),
                                    theme::text::caption, theme::white(0.6));
    caption->setWordWrap(true);
    layout->addWidget(caption);
    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(8);
    m_newURL = new GlassTextField(QStringLiteral("Add website (e.g., example.com)"), Qt::Horizontal);
    m_newURL->setAccessibleName(QStringLiteral("Add website"));
    m_newURL->editor()->setAccessibleName(QStringLiteral("Add website"));
    connect(m_newURL, &GlassTextField::textChanged, this,
            [this](const QString &text) { m_drawer.setNewURLInput(text); });
    addRow->addWidget(m_newURL, 1);
    m_add = new SettingsButton(
        {QStringLiteral("Add"), QStringLiteral("plus"), theme::white(), theme::sessionGreen(0.3), 12, 8, {}, 10, 8});
    // Success is judged by the row count before and after the call. If addURL() adds no row, the
    // list keeps its scroll position.
    onClick(m_add, [this] {
        const qsizetype before = m_drawer.websiteRows().size();
        m_drawer.addURL();
        if (m_drawer.websiteRows().size() > before)
            showLastSite();
    });
    addRow->addWidget(m_add);
    layout->addLayout(addRow);
    m_sites = new WebsiteListView(m_drawer);
    // Kept in a member because showLastSite() needs its scroll bar later.
    m_sitesScroll = listScroll(m_sites);
    useGlassScrollBar(m_sitesScroll);
    layout->addWidget(m_sitesScroll, 1);
    return tab;
}

QWidget *AppSettingsDrawer::buildIdleRow()
{
    auto *widget = new QWidget;
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new TextLabel(QStringLiteral("Track Idle Time"), {13, QFont::Medium}, theme::white()));
    QLabel *detail = new TextLabel(QStringLiteral("Log distraction if inactive for 30+ seconds"), theme::text::caption,
                                   theme::white(0.6));
    detail->setWordWrap(true);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    m_idle = new PillSwitch(QSize(44, 24));
    m_idle->setTints(theme::sessionGreen(), theme::white(0.5));
    m_idle->setFixedSize(m_idle->sizeHint());
    m_idle->setAccessibleName(QStringLiteral("Track Idle Time"));
    // The switch's new value is ignored: the drawer owns the flag, and refresh() sets the switch
    // from it.
    onToggle(m_idle, [this](bool) { m_drawer.toggleIdleTracking(); });
    layout->addWidget(m_idle);
    // A plain QWidget paints its palette's Window colour only with auto-fill on; without this line
    // the row's translucent background would not appear.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, theme::white(0.05));
    widget->setPalette(palette);
    return widget;
}

// A site just added goes to the end of the list: bring it into view once the list has its new height.
void AppSettingsDrawer::showLastSite()
{
    // The maximum is read inside the queued call, not here, where it could still be that of the
    // shorter list. With this as the context object, the call is dropped if the drawer is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { m_sitesScroll->verticalScrollBar()->setValue(m_sitesScroll->verticalScrollBar()->maximum()); },
        Qt::QueuedConnection);
}

// Writes the whole state on every change instead of tracking what changed, so each step must be
// harmless when its value is the same as before.
void AppSettingsDrawer::refresh()
{
    const qint64 tab = m_drawer.selectedTab();
    // Any tab other than 0 counts as 1, here and for the page below, so the picker and the page
    // cannot disagree.
    m_tabs->setSelection(QVariant(tab == 0 ? qint64(0) : qint64(1)));
    m_pages->setCurrentIndex(tab == 0 ? 0 : 1);
    const bool allOpen = m_drawer.areAllCategoriesExpanded();
    // Symbol, name and tooltip describe what a press will do, not the present state: with all
    // groups open the button offers to collapse them.
    m_expandAll->setSymbolName(allOpen ? QStringLiteral("rectangle.compress.vertical")
                                       : QStringLiteral("rectangle.expand.vertical"));
    m_expandAll->setAccessibleName(allOpen ? QStringLiteral("Collapse All") : QStringLiteral("Expand All"));
    m_expandAll->setToolTip(m_expandAll->accessibleName());
    // Written only when different: setting the text on each keystroke could move the cursor and
    // send textChanged back to the drawer.
    if (m_search->text() != m_drawer.appSearchQuery())
        m_search->setText(m_drawer.appSearchQuery());
    m_clearSearch->setVisible(!m_drawer.appSearchQuery().isEmpty());
    // Rebuilt even while the other page is shown, so the list is current when its tab is opened.
    m_apps->rebuild();
    if (m_newURL->text() != m_drawer.newURLInput())
        m_newURL->setText(m_drawer.newURLInput());
    m_add->setEnabled(m_drawer.canAddURL());
    m_sites->rebuild();
    showChecked(m_idle, m_drawer.isIdleTrackingEnabled());
}

// Asks for the full maximum height whatever the lists contain; they scroll inside it.
QSize AppSettingsDrawer::sizeHint() const
{
    return {theme::geometry::drawerWidth, maxHeight};
}

void AppSettingsDrawer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_frame->setGeometry(rect());
}

void AppSettingsDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Nothing of the drawer is used after the callback, which may close or delete it.
        m_onClose();
        return;
    }
    // Other keys go to the base class, which ignores those it does not handle so that the parent
    // can receive them.
    QWidget::keyPressEvent(event);
}

} // namespace wenu
