/*
 * Renders the account settings page and the app settings drawer off screen into PNG files, from a
 * fake source and a clock that stands still. The source is filled completely before the page is
 * built, then the page loads, opens its cards and runs into a failing save, and after that its
 * height is measured and the picture taken. The drawer is one widget photographed twice, with the
 * tab changed in between. main returns 1 if a picture could not be written.
 */
#include "base/ManualClock.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "platform/fake/FakeUserDefaults.h"
#include "screens/settings/AccountSettingsPage.h"
#include "screens/settings/AppSettingsDrawer.h"
#include "screens/settings/fake/FakeSettingsSource.h"
#include "screens/settings/logic/AccountSettings.h"
#include "screens/settings/logic/DistractionSettings.h"
#include "state/focus/FocusSettings.h"
#include "state/navigation/NavigationState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>

#include <cstdio>

// Saves the settings page with every card open (signed in with Google, a
// failed time-zone save, the phone connected) and the drawer's two tabs as
// DIR/settings-<state>-<suffix>.png; run it at 100 % and under QT_SCALE_FACTOR=2.
using namespace wenu;

namespace {

// Several rounds, because handling one event may queue the next, such as a layout followed by a
// repaint.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Paints the glass colour itself and draws just the widget's children over it, so the result looks
// like the page on the panel though no panel exists here.
bool save(QWidget &widget, QSize size, const QString &path)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(size);
    widget.show();
    settle();
    const qreal scale = widget.devicePixelRatioF();
    // Measured from the widget and not from the requested size: resize() does not go below a
    // widget's minimum size, so the two can differ.
    QPixmap picture((widget.size() + QSize(16, 16)) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(QColor(11, 12, 16));
    {
        // The block ends this painter before render() opens its own, since a pixmap can have one
        // active painter at a time.
        QPainter painter(&picture);
        painter.fillRect(QRect(QPoint(8, 8), widget.size()), theme::glassTint());
    }
    // Leaving out DrawWindowBackground keeps the widget's background from covering the tint
    // painted above.
    widget.render(&picture, QPoint(8, 8), QRegion(), QWidget::DrawChildren);
    const bool saved = picture.save(path);
    if (!saved)
        std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    theme::installApplicationFont();
    AnimatedValue::setAnimationsEnabled(false);
    QCommandLineParser parser;
    // Neither option has a default, so both are to be given: with an empty folder the path would
    // begin at the root of the file system.
    parser.addOptions({{"out", "Folder of the pictures.", "dir"}, {"suffix", "Scale suffix.", "suffix"}});
    parser.process(app);
    const QString out = parser.value("out");
    const QString suffix = parser.value("suffix");
    auto path = [&](const char *state) { return QStringLiteral("%1/settings-%2-%3.png").arg(out, state, suffix); };

    ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(14, 41), Qt::UTC));
    FakeSettingsSource source;
    source.account = {QStringLiteral("ada.lovelace@analytical-engine.example"), true, QStringLiteral("google")};
    source.timezone = std::optional<QString>(QStringLiteral("Asia/Kolkata"));
    source.connected = QStringLiteral("both");
    source.listening = true;
    // Four minutes before the fixed time: 14:41 less 240 seconds is 14:37.
    source.lastSync = clock.now().addSecs(-240);
    source.channelStatus = QStringLiteral("subscribed");
    source.permissions.notifications = true;
    source.permissions.accessibility = true;
    source.permissions.featuresOff = {QStringLiteral("Distraction detection is off: no X11 session")};
    source.updateAvailable = true;
    source.newVersion = QStringLiteral("2.1.0");
    // Has to be set before saveTimezone is called below, which then ends with this message.
    source.failTimezoneSave = QStringLiteral("The network connection was lost.");

    bool ok = true;
    {
        AccountSettings page(source, clock);
        // Declared after its model, so it is destroyed first. The callbacks do nothing, as no
        // button is pressed in this scene.
        AccountSettingsPage widget(page, {[] {}, [] {}, [] {}}, clock);
        page.loadInitialData();
        for (const SettingsCard card :
             {SettingsCard::timezone, SettingsCard::mobileSync, SettingsCard::permissions, SettingsCard::updates})
            page.setExpanded(card, true);
        // The outcome arrives through the event loop. Without the settle below, the height would
        // be measured before the error text is part of the page.
        page.saveTimezone(QTimeZone("Asia/Tokyo"));
        settle();
        // The height of the scrolled content, so that the picture needs no scrolling: content of
        // 1500 gives a height of 1500, content of 400 gives the minimum of 720.
        const int height = widget.findChild<QScrollArea *>()->widget()->sizeHint().height();
        ok &= save(widget, QSize(320, std::max(720, height)), path("page"));
    }
    {
        FakeUserDefaults defaults;
        FocusSettings settings(defaults);
        settings.loadSettings();
        settings.addDistractionURL(QStringLiteral("news.ycombinator.com"));
        NavigationState navigation;
        // A fixed list takes the place of the programs on the machine, which keeps the picture the
        // same everywhere. It is not in alphabetical order, and the last entry tests the space
        // next to the switch.
        InstalledAppScan scan([] {
            return QList<RunningAppInfo>{
                {QStringLiteral("com.discordapp.Discord"), QStringLiteral("Discord"), {}, 0, false},
                {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), {}, 0, false},
                {QStringLiteral("org.gnome.Chess"), QStringLiteral("Chess"), {}, 0, false},
                {QStringLiteral("com.spotify.Client"), QStringLiteral("Spotify"), {}, 0, false},
                {QStringLiteral("code"), QStringLiteral("Visual Studio Code"), {}, 0, false},
                {QStringLiteral("org.example.Long"),
                 QStringLiteral("An application with a very long name that must not overlap its switch"),
                 {},
                 0,
                 false},
            };
        });
        DistractionSettings drawer(settings, navigation, scan);
        scan.scan();
        // The scan reports its end through events, so they must be processed here.
        // WaitForMoreEvents sleeps between them and does not spin.
        while (scan.isScanning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        AppSettingsDrawer widget(drawer, [] {});
        ok &= save(widget, QSize(280, 600), path("drawer-apps"));
        // The widget from the first picture is kept; the settle inside save lets it follow the new
        // tab and input.
        drawer.setSelectedTab(1);
        drawer.setNewURLInput(QStringLiteral("example.org"));
        ok &= save(widget, QSize(280, 600), path("drawer-websites"));
    }
    return ok ? 0 : 1;
}
