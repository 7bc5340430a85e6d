#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace wenu {

class AppListView;
class DistractionSettings;
class GlassSegmentedPicker;
class GlassTextField;
class PillSwitch;
class SettingsButton;
class SymbolButton;
class WebsiteListView;

// The "Distraction Settings" drawer: the Apps and Websites tabs over the
// drawer's logic and the "Track Idle Time" row below both. Escape closes it.
class AppSettingsDrawer : public QWidget
{
    Q_OBJECT

public:
    // drawer must outlive the widget.
    AppSettingsDrawer(DistractionSettings &drawer, std::function<void()> onClose, QWidget *parent = nullptr);

    static constexpr int maxHeight = 600;
    QSize sizeHint() const override;

Q_SIGNALS:
    void heightChanged(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildAppsTab();
    QWidget *buildWebsitesTab();
    QWidget *buildIdleRow();
    void refresh();
    void showLastSite();

    DistractionSettings &m_drawer;
    std::function<void()> m_onClose;
    QWidget *m_frame;
    GlassSegmentedPicker *m_tabs;
    QStackedWidget *m_pages;
    SymbolButton *m_expandAll;
    GlassTextField *m_search;
    SymbolButton *m_clearSearch;
    AppListView *m_apps;
    GlassTextField *m_newURL;
    SettingsButton *m_add;
    WebsiteListView *m_sites;
    QScrollArea *m_sitesScroll = nullptr;
    PillSwitch *m_idle;
};

} // namespace wenu
