/*
 * Drives the settings page, the timezone sheet, the app settings drawer and the app icon lookup
 * through clicks, keys and painted pixels, over fake sources and a clock moved by hand.
 * SettingsPageTest joins the account logic to its page, and SettingsDrawerTest adds the focus
 * settings, an app scan and the drawer. The fake source's fields take effect at a load, so a test
 * sets them before open() or loads again afterwards. Controls are mostly found by accessible name,
 * which puts the names for screen readers under test as well. Results that come later are waited
 * for with awaitTask, waitUntil or drainEvents before they are checked.
 */
#include "base/ManualClock.h"
#include "panel/controls/FocusRing.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/PillSwitch.h"
#include "panel/controls/ScrollHint.h"
#include "panel/theme/Animation.h"
#include "platform/fake/FakeUserDefaults.h"
#include "screens/settings/AccountSettingsPage.h"
#include "screens/settings/AppIcons.h"
#include "screens/settings/AppListView.h"
#include "screens/settings/AppSettingsDrawer.h"
#include "screens/settings/SettingsControls.h"
#include "screens/settings/TimezonePickerView.h"
#include "screens/settings/WebsiteListView.h"
#include "screens/settings/fake/FakeSettingsSource.h"
#include "screens/settings/logic/AccountSettings.h"
#include "screens/settings/logic/DistractionSettings.h"
#include "state/focus/FocusSettings.h"
#include "state/navigation/NavigationState.h"
#include "support/AwaitTask.h"
#include "support/WidgetLayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace wenu {
namespace {

template <typename W = QAbstractButton>
W *named(QWidget &root, const QString &name)
{
    // isVisibleTo asks whether the widget would show if root did, so a folded card's buttons are
    // passed over even while root itself is not on screen. The first match wins when two widgets
    // share a name.
    for (W *widget : root.findChildren<W *>()) {
        if (widget->accessibleName() == name && widget->isVisibleTo(&root))
            return widget;
    }
    // Null also stands for "not on the page now", which several tests check for.
    return nullptr;
}

// Members are built in the order they are declared and destroyed in reverse: the page logic needs
// the source and the clock, and the widget needs the logic and both counters its callbacks raise.
class SettingsPageTest : public ::testing::Test
{
protected:
    // The switch is static and so outlives a test. With animations off, a click's end state can be
    // checked at once; TearDown turns them on again for the tests that follow.
    void SetUp() override { AnimatedValue::setAnimationsEnabled(false); }
    void TearDown() override { AnimatedValue::setAnimationsEnabled(true); }

    ManualClock clock{QDateTime(QDate(2026, 1, 14), QTime(15, 7, 30), Qt::UTC)};
    FakeSettingsSource source;
    AccountSettings page{source, clock};
    int backs = 0;
    int logouts = 0;
    AccountSettingsPage widget{page, {[this] { ++backs; }, [this] { ++logouts; }, {}}, clock};

    // Loads before showing, so the page's first picture already has the source's data. The width
    // of 320 is the one the chip tests reckon with.
    void open()
    {
        awaitTask(page.loadInitialData());
        widget.resize(320, 900);
        widget.show();
    }
};

TEST_F(SettingsPageTest, MobileSyncCardAppearsForBothAndTestSyncShowsTheOutcome)
{
    open();
    EXPECT_FALSE(named(widget, QStringLiteral("Mobile Sync")));
    source.connected = QStringLiteral("both");
    // Without the acknowledgement the sync test must end in failure, which gives the label checked
    // below.
    source.acknowledged = false;
    awaitTask(page.loadConnectedApps());
    QAbstractButton *header = named(widget, QStringLiteral("Mobile Sync"));
    ASSERT_TRUE(header);
    header->click();
    ASSERT_TRUE(named(widget, QStringLiteral("Test Sync")));
    named(widget, QStringLiteral("Test Sync"))->click();
    EXPECT_TRUE(named(widget, QStringLiteral("✗ Failed")));
    // The outcome stands in for the button's label for a while; moving the clock by two seconds
    // brings the label back without a real wait.
    clock.advance(std::chrono::seconds(2));
    EXPECT_TRUE(named(widget, QStringLiteral("Test Sync")));
}

TEST_F(SettingsPageTest, LogoutOnlyAfterConfirmingAndBackCallsBack)
{
    open();
    named(widget, QStringLiteral("Logout"))->click();
    ASSERT_TRUE(named(widget, QStringLiteral("Cancel")));
    named(widget, QStringLiteral("Cancel"))->click();
    EXPECT_EQ(logouts, 0);
    // The first click opens the question again. The name is then looked up anew, because the next
    // "Logout" has to be the question's button and not the one on the page.
    named(widget, QStringLiteral("Logout"))->click();
    named(widget, QStringLiteral("Logout"))->click(); // the confirmation's button
    EXPECT_EQ(logouts, 1);
    named(widget, QStringLiteral("Back"))->click();
    EXPECT_EQ(backs, 1);
}

TEST_F(SettingsPageTest, TheLogoutQuestionTakesTheKeyboardAndEscapeHandsItBack)
{
    open();
    // A widget has the focus only in the active window, so without this the hasFocus checks below
    // could fail whatever the page does.
    QApplication::setActiveWindow(&widget);
    QAbstractButton *logout = named(widget, QStringLiteral("Logout"));
    logout->setFocus();
    QTest::keyClick(logout, Qt::Key_Space);
    QAbstractButton *cancel = named(widget, QStringLiteral("Cancel"));
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->hasFocus()) << "the safe answer comes first";
    QTest::keyClick(cancel, Qt::Key_Escape);
    EXPECT_FALSE(named(widget, QStringLiteral("Cancel")));
    // The focus returns to the button that opened the question, so a keyboard user goes on from
    // the same place.
    EXPECT_TRUE(logout->hasFocus());
    EXPECT_EQ(logouts, 0);
}

TEST_F(SettingsPageTest, PickerSavedUnchangedStoresTheHalfHourZone)
{
    // Kolkata is at +5:30 while its chip reads UTC+5. Saving without a new choice must store
    // Asia/Kolkata itself, not some zone at exactly five hours.
    source.timezone = std::optional<QString>(QStringLiteral("Asia/Kolkata"));
    open();
    named(widget, QStringLiteral("Timezone"))->click();
    named(widget, QStringLiteral("Change timezone"))->click();
    ASSERT_TRUE(named(widget, QStringLiteral("UTC+5")));
    named(widget, QStringLiteral("Save"))->click();
    // The save ends later than the click, so the test waits for the fake to record it.
    ASSERT_TRUE(waitUntil([&] { return !source.savedTimezones.isEmpty(); }));
    EXPECT_EQ(source.savedTimezones, QStringList{"Asia/Kolkata"});

    named(widget, QStringLiteral("Change timezone"))->click();
    named(widget, QStringLiteral("UTC+9"))->click();
    named(widget, QStringLiteral("Save"))->click();
    ASSERT_TRUE(waitUntil([&] { return source.savedTimezones.size() == 2; }));
    // Checks the offset at the clock's moment, 9 * 3600 = 32400 seconds, and not a name, since
    // which zone stands for UTC+9 is tested elsewhere.
    EXPECT_EQ(QTimeZone(source.savedTimezones.last().toUtf8()).offsetFromUtc(clock.now()), 9 * 3600);
}

// The button drawn as it shows at a scale, with or without the keyboard's focus.
QImage drawnButton(QAbstractButton *button, qreal scale, bool focused)
{
    if (focused)
        button->setFocus(Qt::TabFocusReason);
    else
        button->clearFocus();
    // The image is measured in device pixels: a button of 60 by 30 gives 120 by 60 at scale 2. The
    // ratio set next lets the button paint in its usual coordinates, and the transparent fill
    // makes an alpha above 0 mean that the button painted there.
    QImage image(button->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    // The button alone, over nothing, so what it paints stands out.
    button->render(&image, QPoint(), QRegion(), {});
    return image;
}

// The sheet's header buttons ring their text with a clear gap at both scales:
// no pixel of the ring lies on a letter or right beside one.
TEST_F(SettingsPageTest, TheSheetsButtonsRingTheirTextWithoutTouchingIt)
{
    TimezonePickerView sheet(QTimeZone("Europe/Berlin"), clock, {}, {});
    sheet.resize(320, 500);
    sheet.show();
    // The ringed picture needs real focus, which a button gets only in the active window.
    QApplication::setActiveWindow(&sheet);
    for (const char *name : {"Cancel", "Save"}) {
        QAbstractButton *button = named(sheet, QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(int(scale * 100)) + " %");
            const QImage plain = drawnButton(button, scale, false);
            const QImage ringed = drawnButton(button, scale, true);
            ASSERT_TRUE(button->hasFocus());
            // The picture without focus holds only the text, so whatever is painted there counts
            // as a letter. Points outside the image count as empty, because the search around an
            // edge pixel reaches past it.
            const auto isText = [&](int x, int y) { return plain.valid(x, y) && qAlpha(plain.pixel(x, y)) > 0; };
            // Antialiasing may soften one device pixel of the gap.
            const int gap = int(focusRingGap * scale) - 1;
            int ringPixels = 0;
            QList<QPoint> touching;
            for (int y = 0; y < plain.height(); ++y) {
                for (int x = 0; x < plain.width(); ++x) {
                    // What differs between the two pictures is the ring. A ring drawn over a
                    // letter changes that pixel too, so it is found here and then reported as
                    // touching.
                    if (ringed.pixel(x, y) == plain.pixel(x, y))
                        continue;
                    ++ringPixels;
                    bool nearText = false;
                    // Searches the square of 2 * gap + 1 pixels a side around the ring pixel and
                    // stops at the first letter. With a ring gap of 2, for example, gap is 1 at
                    // 100 % and 3 at 200 %, so the squares are 3 and 7 pixels wide.
                    for (int dy = -gap; dy <= gap && !nearText; ++dy) {
                        for (int dx = -gap; dx <= gap && !nearText; ++dx)
                            nearText = isText(x + dx, y + dy);
                    }
                    if (nearText)
                        touching << QPoint(x, y);
                }
            }
            // Without this check a button that draws no ring at all would pass, as its list of
            // touching pixels is empty too.
            EXPECT_GT(ringPixels, 0) << "no ring drawn";
            EXPECT_TRUE(touching.isEmpty()) << touching.size() << " ring pixels on or beside the text, the first at "
                                            << touching.value(0).x() << "," << touching.value(0).y();
        }
    }
}

// The picker on screen (one closed before may wait for its deletion).
TimezonePickerView *shownPicker(QWidget &page)
{
    for (TimezonePickerView *picker : page.findChildren<TimezonePickerView *>()) {
        if (picker->isVisible())
            return picker;
    }
    return nullptr;
}

// Where the picker's chip of this offset stands in its strip's visible part.
std::optional<QRect> chipInStrip(QWidget &page, const QString &chip)
{
    // No picker, no strip and no such chip all give nullopt, so a caller has to check the result
    // before it reads the place.
    TimezonePickerView *picker = shownPicker(page);
    auto *strip = picker ? picker->findChild<QScrollArea *>() : nullptr;
    if (!strip)
        return std::nullopt;
    // The place is mapped to the viewport and so counts the scrolling: a chip 340 pixels into a
    // strip scrolled by 200 stands at 140. A negative left edge means the chip is cut or out of
    // sight.
    for (QAbstractButton *button : strip->widget()->findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == chip)
            return QRect(button->mapTo(strip->viewport(), QPoint(0, 0)), button->size());
    }
    return std::nullopt;
}

TEST_F(SettingsPageTest, ThePickerOpensWithTheChosenChipInTheMiddleAndFollowsTheChoice)
{
    struct Case
    {
        const char *zone;
        const char *chip;
        bool centred; // the chips at the strip's ends can only come into view
    };
    // Half the width that open() gives the page, so 160.
    const int middle = 320 / 2;
    for (const Case &c : {Case{"America/New_York", "UTC-5", true}, Case{"Asia/Tokyo", "UTC+9", true},
                          Case{"Pacific/Pago_Pago", "UTC-11", false}, Case{"Pacific/Kiritimati", "UTC+14", false}}) {
        SCOPED_TRACE(c.zone);
        source.timezone = std::optional<QString>(QString::fromLatin1(c.zone));
        open();
        // The card stays open from the round before. Another click on its header would fold it and
        // hide the "Change timezone" button.
        if (!named(widget, QStringLiteral("Change timezone")))
            named(widget, QStringLiteral("Timezone"))->click();
        named(widget, QStringLiteral("Change timezone"))->click();
        // The strip can be measured only after the pending layout and scrolling have run.
        drainEvents();
        const std::optional<QRect> shown = chipInStrip(widget, QString::fromLatin1(c.chip));
        ASSERT_TRUE(shown);
        EXPECT_GE(shown->left(), 0) << "the chip is cut";
        EXPECT_LE(shown->right(), 320) << "the chip is cut";
        // One pixel is allowed for rounding, so a centre from 159 to 161 passes.
        if (c.centred)
            EXPECT_LE(std::abs(shown->center().x() - middle), 1);
        named(widget, QStringLiteral("Cancel"))->click();
        drainEvents();
    }

    named(widget, QStringLiteral("Change timezone"))->click();
    drainEvents();
    ASSERT_TRUE(shownPicker(widget));
    // Looks only inside the picker on screen, as one closed earlier may still be a child of the
    // page with chips of the same names. click() works on a chip that is scrolled out of sight,
    // too.
    for (QAbstractButton *button : shownPicker(widget)->findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == QStringLiteral("UTC+3"))
            button->click();
    }
    drainEvents();
    EXPECT_LE(std::abs(chipInStrip(widget, QStringLiteral("UTC+3"))->center().x() - middle), 1);
}

TEST_F(SettingsPageTest, ALongDisplayNameIsCutWithAnEllipsisAndHeardWhole)
{
    const QString name = QStringLiteral("דנה כהן-לוי מהמשרד הראשי בתל אביב והסביבה הקרובה");
    source.displayName = std::optional<QString>(name);
    open();
    QLabel *shown = nullptr;
    // The label is found by its accessible name, because its text has been cut and no longer
    // equals the name.
    for (QLabel *label : widget.findChildren<QLabel *>()) {
        if (label->accessibleName() == name && label->isVisible())
            shown = label;
    }
    ASSERT_TRUE(shown) << "the whole name for screen readers";
    EXPECT_NE(shown->text(), name);
    EXPECT_TRUE(shown->text().contains(QChar(0x2026)));
    // Measured in the label's own font: the cut text has to fit inside the frame and margins, or
    // the label would clip the ellipsis.
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->text()), shown->contentsRect().width());
}

TEST_F(SettingsPageTest, EveryCardOpenOnAShortPanelShowsThatThePageScrolls)
{
    source.connected = QStringLiteral("both");
    // Does without open(), since the cards are to be open before the page is shown and each round
    // sets its own height.
    awaitTask(page.loadInitialData());
    for (const SettingsCard card :
         {SettingsCard::timezone, SettingsCard::mobileSync, SettingsCard::permissions, SettingsCard::updates})
        page.setExpanded(card, true);
    // The panel's room on a 1080p screen at 100 % and at 200 %, and a room that holds the whole page.
    const struct
    {
        int height;
        bool scrolls;
    } rooms[] = {{1060, true}, {520, true}, {2400, false}};
    widget.show();
    for (const auto &room : rooms) {
        SCOPED_TRACE(room.height);
        widget.resize(320, room.height);
        drainEvents();
        const auto *scroll = widget.findChild<QScrollArea *>();
        ASSERT_TRUE(scroll);
        // The 2400 round is the counterpart: a scroll bar that was always shown would pass the two
        // short rooms and fail here.
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), room.scrolls);
        EXPECT_EQ(layoutFaults(widget), QStringList());
    }
}

// Adds the drawer and what it is built from. The order of the members matters here as well:
// defaults, settings, navigation and scan come before the logic, and the logic before the drawer.
class SettingsDrawerTest : public SettingsPageTest
{
protected:
    FakeUserDefaults defaults;
    FocusSettings settings{defaults};
    NavigationState navigation;
    // A fixed list in place of the machine's running applications, so the rows are the same
    // wherever the tests run.
    InstalledAppScan scan{[] {
        return QList<RunningAppInfo>{{QStringLiteral("org.example.Chatter"), QStringLiteral("Chatter"), {}, 0, false},
                                     {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), {}, 0, false}};
    }};
    DistractionSettings logic{settings, navigation, scan};
    int closes = 0;
    AppSettingsDrawer drawer{logic, [this] { ++closes; }};

    void openDrawer()
    {
        settings.loadSettings();
        logic.loadInstalledApps();
        // The scan finishes some time after loadInstalledApps() returns; the rows are there to be
        // checked only once it is done.
        ASSERT_TRUE(waitUntil([&] { return !scan.isScanning(); }));
        drawer.resize(280, 600);
        drawer.show();
    }

    AppListView *list() { return drawer.findChild<AppListView *>(); }
};

TEST_F(SettingsDrawerTest, SearchNarrowsTheListAndASwitchMarksADistraction)
{
    openDrawer();
    // The rows are painted by the list and are not widgets, so named() cannot find them. They are
    // asked for by the key "app:" and the application's identifier.
    EXPECT_TRUE(list()->paintedControl(QStringLiteral("app:org.example.Chatter")));
    named<GlassTextField>(drawer, QStringLiteral("Search apps"))->setText(QStringLiteral("fire"));
    EXPECT_FALSE(list()->paintedControl(QStringLiteral("app:org.example.Chatter")));
    const auto firefox = list()->paintedControl(QStringLiteral("app:org.mozilla.firefox"));
    ASSERT_TRUE(firefox);
    EXPECT_FALSE(firefox->checked);
    // The list itself gets the click, at the middle of the switch's painted rectangle.
    QTest::mouseClick(list(), Qt::LeftButton, {}, firefox->rect.center());
    EXPECT_EQ(settings.categorizeApp(QStringLiteral("org.mozilla.firefox")), AppCategory::distraction);
    // Looked up once more, because the state after the click is wanted. Together with the line
    // above it shows that the settings and the painted switch agree.
    EXPECT_TRUE(list()->paintedControl(QStringLiteral("app:org.mozilla.firefox"))->checked);

    QTest::keyClick(&drawer, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

TEST_F(SettingsDrawerTest, IdleSwitchShowsAndChangesTheStoredFlag)
{
    openDrawer();
    auto *idle = named<PillSwitch>(drawer, QStringLiteral("Track Idle Time"));
    ASSERT_TRUE(idle);
    EXPECT_TRUE(idle->isChecked());
    idle->click();
    EXPECT_FALSE(idle->isChecked());
    // Reads the fake store directly, which proves that the click was written through and did not
    // merely redraw the switch.
    EXPECT_EQ(defaults.boolValue(FocusSettings::idleTrackingEnabledKey), false);
}

TEST_F(SettingsDrawerTest, ListsLongerThanTheDrawerShowThatTheyScroll)
{
    // The websites, with the default ones and more: a list with its scroll bar.
    openDrawer();
    // Twelve sites on top of the default ones make the list taller than the drawer's 600 pixels.
    for (int i = 0; i < 12; ++i) {
        logic.setNewURLInput(QStringLiteral("site%1.example.org").arg(i));
        logic.addURL();
    }
    // Tab 1 holds the websites, tab 0 the applications.
    logic.setSelectedTab(1);
    drainEvents();
    // A scroll area's content sits in its viewport, so the area is two parents up from the list.
    // If the list is ever wrapped in another widget, the cast gives null and the next check fails.
    auto *sites = qobject_cast<QScrollArea *>(drawer.findChild<WebsiteListView *>()->parentWidget()->parentWidget());
    ASSERT_TRUE(sites);
    // A maximum above 0 means the content is really longer than the view; otherwise the check of
    // the indicator would say nothing.
    ASSERT_GT(sites->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(sites->verticalScrollBar()->isVisible()) << "the website list shows its scroll indicator";

    // The applications, whose list shows no indicator: the hint row under it.
    InstalledAppScan many{[] {
        QList<RunningAppInfo> apps;
        for (int i = 0; i < 40; ++i)
            apps.append({QStringLiteral("org.example.App%1").arg(i), QStringLiteral("App %1").arg(i), {}, 0, false});
        return apps;
    }};
    // A second logic and drawer over the longer scan. They share the fixture's settings, which
    // openDrawer() has already loaded.
    DistractionSettings manyLogic{settings, navigation, many};
    AppSettingsDrawer full{manyLogic, [] {}};
    manyLogic.loadInstalledApps();
    ASSERT_TRUE(waitUntil([&] { return !many.isScanning(); }));
    manyLogic.setSelectedTab(0);
    full.resize(280, 600);
    full.show();
    drainEvents();
    auto *apps = qobject_cast<QScrollArea *>(full.findChild<AppListView *>()->parentWidget()->parentWidget());
    ASSERT_TRUE(apps);
    ASSERT_GT(apps->verticalScrollBar()->maximum(), 0);
    const auto *hint = full.findChild<ScrollHint *>();
    ASSERT_TRUE(hint);
    EXPECT_EQ(scrollHintFaults(*apps, *hint), QStringList());
}

// An icon theme of one red icon, installed for the test's length.
class OneIconTheme
{
public:
    // The theme's search paths and name belong to the whole application, so both are kept before
    // anything is changed.
    OneIconTheme()
        : m_paths(QIcon::themeSearchPaths())
        , m_name(QIcon::themeName())
    {
        // The folder name "one" is what setThemeName takes below, and the search path is the
        // folder above it. The subfolder must match the Directories entry of index.theme, or the
        // icon is not found.
        const QString theme = m_dir.path() + QStringLiteral("/one");
        QDir().mkpath(theme + QStringLiteral("/32x32/apps"));
        QFile index(theme + QStringLiteral("/index.theme"));
        if (index.open(QIODevice::WriteOnly))
            index.write("[Icon Theme]\nName=One\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
        // Closing writes the buffered text out, so the index is complete on disk before the theme
        // is switched to it.
        index.close();
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        red.save(theme + QStringLiteral("/32x32/apps/org.example.Red.png"));
        QIcon::setThemeSearchPaths({m_dir.path()});
        QIcon::setThemeName(QStringLiteral("one"));
    }
    // The body runs before m_dir is destroyed, so the old paths are back before the temporary
    // folder is deleted.
    ~OneIconTheme()
    {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_name);
    }

private:
    QTemporaryDir m_dir;
    QStringList m_paths;
    QString m_name;
};

TEST(AppIcons, IconsAreLookedUpAfterThePaintThatAsksForThem)
{
    // Made before the icons, so the theme is in place for each lookup and is taken away last.
    const OneIconTheme theme;
    AppIcons icons(QSize(28, 28));
    int loads = 0;
    QObject::connect(&icons, &AppIcons::loaded, [&loads] { ++loads; });
    const QString red = QStringLiteral("org.example.Red");
    const QString unknown = QStringLiteral("org.example.Unknown");

    // Asked while painting, the theme is not read then: the row shows its placeholder.
    EXPECT_TRUE(icons.icon(red, 1).isNull());
    EXPECT_TRUE(icons.icon(unknown, 1).isNull());
    EXPECT_TRUE(icons.icon(QString(), 1).isNull());
    EXPECT_EQ(loads, 0);

    drainEvents();
    // At least one, because two names were asked for and the test leaves open whether they are
    // announced together or one by one.
    EXPECT_GE(loads, 1);
    const QPixmap loaded = icons.icon(red, 1);
    ASSERT_FALSE(loaded.isNull());
    // The middle pixel is clear of the edges, which scaling from 32 to 28 pixels may blend.
    EXPECT_EQ(loaded.toImage().pixelColor(loaded.width() / 2, loaded.height() / 2), QColor(Qt::red));
    EXPECT_TRUE(icons.icon(unknown, 1).isNull());

    // Known to be missing, a name is not looked up again.
    const int before = loads;
    // Compared with the count from just before, so the check holds however many signals the first
    // lookups sent.
    icons.icon(unknown, 1);
    drainEvents();
    EXPECT_EQ(loads, before);

    // On a screen of another ratio the icons load again, at that ratio.
    EXPECT_TRUE(icons.icon(red, 2).isNull());
    // The request at ratio 2 came back empty but asked for the load, which runs here.
    drainEvents();
    EXPECT_FALSE(icons.icon(red, 2).isNull());
}

} // namespace
} // namespace wenu
