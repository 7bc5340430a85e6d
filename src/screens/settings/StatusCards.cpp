/*
 * Builds the contents of three status cards over the same kind of page object, AccountSettings. A
 * constructor lays out the rows and buttons once and ends with refresh(), which reads the page's
 * state and writes it into the widgets it kept; clicks go the other way, as calls on the page.
 * Nothing here subscribes to changes, so the owner has to call refresh() when the state moves.
 * Permission lines are the exception to the fixed layout: they are rebuilt when their list
 * differs.
 */
#include "screens/settings/StatusCards.h"

#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/PillSwitch.h"
#include "panel/controls/SymbolMark.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/settings/CardRows.h"
#include "screens/settings/SettingsControls.h"
#include "screens/settings/SettingsLook.h"
#include "screens/settings/logic/AccountSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace wenu {

namespace {

QVBoxLayout *column(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Has no parent yet; the caller must add it to a layout, which then owns it.
QHBoxLayout *buttonRow(int spacing)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    return row;
}

// A permission line: its switch shows whether it is granted; a tap opens the settings.
class PermissionLineButton : public SettingsButton
{
public:
    // The base gets the title for its accessible name and the radius 8 for its focus ring; the
    // painting is done below. The line is copied, so a changed one needs a new button, which
    // PermissionsCardContent::refresh() makes.
    PermissionLineButton(const PermissionLine &line, QWidget *parent)
        : SettingsButton({line.title, line.icon, theme::white(), theme::white(0.04), 12, 8}, parent)
        , m_line(line)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(44);
        // The switch is only painted, so its state is told in words.
        setAccessibleDescription(line.description
                                 + (line.isEnabled ? QStringLiteral(", on") : QStringLiteral(", off")));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor tint = m_line.isEnabled ? theme::newVersionGreen() : theme::accent();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(theme::white(isHovering() ? 0.08 : 0.04));
        painter.setPen(
            QPen(m_line.isEnabled ? theme::newVersionGreen(0.3) : theme::white(isHovering() ? 0.15 : 0.08), 1));
        painter.drawRoundedRect(box, 8, 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::faded(tint, 0.15));
        const QRectF tile(10, (height() - 24) / 2.0, 24, 24);
        painter.drawRoundedRect(tile, 6, 6);
        paintSymbol(painter, m_line.icon, tile.adjusted(6, 6, -6, -6), tint);
        painter.setPen(theme::white());
        painter.setFont(theme::font(12, QFont::Medium));
        // The text starts at 44, after the tile's 10 + 24 and a gap of 10. The 100 taken off are
        // these 44, the switch with its margin, 46, and a gap of 10 between.
        painter.drawText(QRectF(44, 6, width() - 100, 16), Qt::AlignLeft | Qt::AlignVCenter, m_line.title);
        painter.setPen(theme::white(0.5));
        painter.setFont(theme::font(10));
        painter.drawText(QRectF(44, 23, width() - 100, 14), Qt::AlignLeft | Qt::AlignVCenter, m_line.description);
        const QRectF capsule(width() - 10 - 36, (height() - 20) / 2.0, 36, 20);
        // The knob's centre moves 8 from the middle. In a capsule 36 wide that is 26 when granted,
        // so the 16 wide knob covers 18 to 34 and leaves 2 at the end, as it does above and below.
        const QPointF knob = capsule.center() + QPointF(m_line.isEnabled ? 8 : -8, 0);
        paintSwitch(painter, capsule,
                    {m_line.isEnabled ? theme::newVersionGreen() : theme::white(0.15), theme::white(), Qt::transparent,
                     theme::white(0.5)},
                    QRectF(knob.x() - 8, knob.y() - 8, 16, 16));
    }

private:
    PermissionLine m_line;
};

} // namespace

SyncCardContent::SyncCardContent(AccountSettings &page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
{
    auto *layout = column(this, 12);
    // captionRow hands back the value label, and here the icon too, through the pointers, for
    // refresh() to fill.
    layout->addWidget(captionRow(QStringLiteral("xmark.circle.fill"), theme::systemOrange(),
                                 QStringLiteral("Connection"), &m_connection, 12, &m_connectionIcon));
    m_lastSyncRow = captionRow(QStringLiteral("clock.arrow.circlepath"), theme::white(0.6), QStringLiteral("Last Sync"),
                               &m_lastSync, 11);
    layout->addWidget(m_lastSyncRow);
    m_hint = new TextLabel(QString(), theme::text::footnote, theme::white(0.5));
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);
    layout->addWidget(captionRow(QStringLiteral("antenna.radiowaves.left.and.right"), theme::white(0.6),
                                 QStringLiteral("Channel Status"), &m_channel, 11));
    layout->addWidget(cardDivider());
    auto *actions = buttonRow(8);
    m_reconnect = new SettingsButton(
        {QStringLiteral("Reconnect"), QStringLiteral("arrow.clockwise"), theme::accent(), theme::accent(0.15)});
    onClick(m_reconnect, [this] { m_page.reconnectSync(); });
    m_testSync = new SettingsButton({QStringLiteral("Test Sync"), QStringLiteral("paperplane.fill"),
                                     theme::systemOrange(), theme::systemOrange(0.15)});
    onClick(m_testSync, [this] { m_page.sendTestSync(); });
    actions->addWidget(m_reconnect);
    actions->addWidget(m_testSync);
    actions->addStretch();
    layout->addLayout(actions);
    // Must come last, since refresh() uses the widgets made above.
    refresh();
}

void SyncCardContent::refresh()
{
    const bool live = m_page.source().isSyncListening();
    const QColor state = live ? theme::systemGreen() : theme::systemOrange();
    m_connectionIcon->setSymbol(live ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"),
                                state);
    m_connection->setText(live ? QStringLiteral("Connected · LIVE") : QStringLiteral("Not Connected · OFFLINE"));
    // With no value the row is hidden as a whole, caption included, and the empty text merely
    // clears the old one.
    const std::optional<QString> last = m_page.lastSyncText();
    m_lastSyncRow->setVisible(last.has_value());
    m_lastSync->setText(last.value_or(QString()));
    m_hint->setText(live ? QStringLiteral("Changes on your mobile app will appear here automatically.")
                         : QStringLiteral("Open both apps while logged in to enable sync."));
    m_channel->setText(m_page.channelStatusText());

    // Starting from the present look keeps the symbol, font size and padding; only the title and
    // colours are replaced.
    SettingsButton::Look reconnect = m_reconnect->look();
    const QColor tint = m_page.isResyncing() ? theme::white(0.5) : theme::accent();
    reconnect.title = m_page.isResyncing() ? QStringLiteral("Syncing...") : QStringLiteral("Reconnect");
    reconnect.color = tint;
    reconnect.fill = theme::faded(tint, 0.15);
    m_reconnect->setLook(reconnect);
    // Keeps a click from asking for a second resync while one runs.
    m_reconnect->setEnabled(!m_page.isResyncing());
    SettingsButton::Look test = m_testSync->look();
    test.title = m_page.testSyncTitle();
    m_testSync->setLook(test);
}

PermissionsCardContent::PermissionsCardContent(AccountSettings &page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
{
    auto *layout = column(this, 10);
    QLabel *hint =
        new TextLabel(QStringLiteral("Tap a toggle to open Settings"), theme::text::caption, theme::white(0.6));
    layout->addWidget(hint);
    // The lines have a layout of their own, so that refresh() can replace them without disturbing
    // the hint above or the Refresh button below.
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(10);
    layout->addLayout(m_lines);
    auto *refreshRow = buttonRow(6);
    refreshRow->addStretch();
    m_refresh = new SettingsButton({QStringLiteral("Refresh"),
                                    QStringLiteral("arrow.clockwise"),
                                    theme::white(0.5),
                                    Qt::transparent,
                                    10,
                                    4,
                                    {},
                                    4,
                                    2});
    onClick(m_refresh, [this] { m_page.checkAllPermissions(); });
    refreshRow->addWidget(m_refresh);
    layout->addLayout(refreshRow);
    refresh();
}

// Rebuilds the lines only when the list has changed; otherwise the widgets stay, and with them
// keyboard focus and hover. A change in one line replaces them all.
void PermissionsCardContent::refresh()
{
    // Done before the early return, since a check can start or end without changing the lines.
    m_refresh->setEnabled(!m_page.isCheckingPermissions());
    const QList<PermissionLine> lines = m_page.permissionLines();
    // The second test lets the first call through, when no line has been built yet.
    if (lines == m_shownLines && !m_lineWidgets.isEmpty())
        return;
    m_shownLines = lines;
    // Deleting a widget also takes it out of the layout. The list must be cleared next, as it
    // still holds the old pointers.
    qDeleteAll(m_lineWidgets);
    m_lineWidgets.clear();
    for (const PermissionLine &line : lines) {
        QWidget *widget = nullptr;
        if (line.kind == PermissionLine::Kind::permission) {
            auto *button = new PermissionLineButton(line, this);
            // Copied, because line refers into a list that ends with this call, while the click
            // comes later.
            const Permission permission = line.permission;
            onClick(button, [this, permission] { m_page.openPermissionSettings(permission); });
            widget = button;
        } else {
            // A line of another kind has nothing to open, so it becomes a message without a click.
            auto *banner = new SettingsBanner(this);
            banner->show(QStringLiteral("exclamationmark.triangle.fill"), line.title, theme::systemOrange());
            widget = banner;
        }
        m_lines->addWidget(widget);
        m_lineWidgets << widget;
    }
    // Made anew, the lines would come last in the Tab order; they belong before Refresh.
    QWidget *before = m_refresh->previousInFocusChain();
    // Walks back from Refresh past widgets that take no focus and past the lines themselves. The
    // chain is a ring, so coming round to Refresh means there is no other stop, and the order is
    // left alone. With A, Refresh, L1, L2 it stops at A, and the order becomes A, L1, L2, Refresh.
    while (before && before != m_refresh && (before->focusPolicy() == Qt::NoFocus || m_lineWidgets.contains(before)))
        before = before->previousInFocusChain();
    if (before && before != m_refresh)
        setReadingOrder(QList<QWidget *>{before} + m_lineWidgets + QList<QWidget *>{m_refresh});
}

UpdatesCardContent::UpdatesCardContent(AccountSettings &page, std::function<void()> showUpdatePage, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
{
    auto *layout = column(this, 12);
    layout->addWidget(captionRow(QStringLiteral("app.badge.checkmark"), theme::white(0.6),
                                 QStringLiteral("Current Version"), &m_current));
    m_newRow = captionRow(QStringLiteral("arrow.down.circle.fill"), theme::accent(),
                          QStringLiteral("New Version Available"), &m_latest);
    layout->addWidget(m_newRow);
    m_upToDateRow = new QWidget;
    auto *upToDate = new QHBoxLayout(m_upToDateRow);
    upToDate->setContentsMargins(0, 0, 0, 0);
    upToDate->setSpacing(10);
    upToDate->addWidget(rowMark(QStringLiteral("checkmark.circle.fill"), theme::systemGreen()));
    upToDate->addWidget(new TextLabel(QStringLiteral("You're up to date"), theme::text::detail, theme::white(0.7)), 1);
    layout->addWidget(m_upToDateRow);
    layout->addWidget(cardDivider());
    auto *buttons = buttonRow(10);
    m_view = new SettingsButton(
        {QStringLiteral("View Update"), QStringLiteral("arrow.down.circle"), theme::white(), theme::accent()});
    onClick(m_view, std::move(showUpdatePage));
    m_check = new SettingsButton(
        {QStringLiteral("Check for Updates"), QStringLiteral("arrow.clockwise"), theme::accent(), theme::accent(0.15)});
    onClick(m_check, [this] { m_page.startUpdateCheck(); });
    buttons->addWidget(m_view);
    buttons->addWidget(m_check);
    buttons->addStretch();
    layout->addLayout(buttons);
    refresh();
}

void UpdatesCardContent::refresh()
{
    const SettingsSource &source = m_page.source();
    m_current->setText(QStringLiteral("Version ") + source.currentVersion());
    // A version is needed as well as the flag, because the row has to name it. Exactly one of the
    // two rows is shown.
    const bool newer = source.isUpdateAvailable() && source.latestVersion();
    m_newRow->setVisible(newer);
    m_upToDateRow->setVisible(!newer);
    m_latest->setText(QStringLiteral("Version ") + source.latestVersion().value_or(QString())
                      + QStringLiteral("  NEW"));
    m_view->setVisible(source.isUpdateAvailable());
    SettingsButton::Look check = m_check->look();
    check.title = m_page.isCheckingForUpdates() ? QStringLiteral("Checking...") : QStringLiteral("Check for Updates");
    m_check->setLook(check);
    // A running check blocks another click until refresh() finds it ended.
    m_check->setEnabled(!m_page.isCheckingForUpdates());
}

} // namespace wenu
