/*
 * Paints the greeting and summary itself and places its child buttons by hand, without a layout.
 * Both setInput, when something visible differs, and the model's changed signal lead to sync,
 * which combines the stored input with the model's state, updates the buttons and accessible
 * texts, places the buttons and asks for a repaint. Painting ends the text at the gear's position,
 * so the buttons must be placed first.
 */
#include "panel/content/PanelHeader.h"

#include "base/Clock.h"
#include "panel/content/HeaderIconButton.h"
#include "panel/content/PanelViewModel.h"
#include "panel/controls/AccessibleRole.h"
#include "panel/format/PanelSummary.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QTimeZone>

namespace wenu {

namespace {
constexpr int lineGap = 4;
constexpr int summaryGap = 8;

} // namespace

PanelHeaderInput PanelHeaderInput::forTasks(const Profile &profile, const QList<Item> &tasks, int notificationCount,
                                            bool isUpdateAvailable, TasksLeftCount &count)
{
    const int left = count(tasks, Clock::current().now(), QTimeZone::systemTimeZone());
    // Filled by position: the two counts are neighbouring ints, so swapping them would still
    // compile.
    return {profile, left, notificationCount, isUpdateAvailable};
}

PanelHeader::PanelHeader(PanelViewModel *model, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_settings(new HeaderIconButton("gearshape", HeaderIconButton::Mark::updateDot, this))
    , m_notifications(new HeaderIconButton("bell", HeaderIconButton::Mark::count, this))
{
    // The text is painted rather than held in labels, so a screen reader gets it through this
    // widget's name and description.
    setAccessibleRole(this, QAccessible::StaticText);
    m_settings->setAccessibleName(QStringLiteral("Account settings"));
    m_notifications->setAccessibleName(QStringLiteral("Notifications"));
    onClick(m_settings, actions.onOpenAccountSettings);
    onClick(m_notifications, actions.onOpenNotifications);
    // Without a close action m_close stays null, which sizeHint and placeButtons check for.
    if (actions.onClose) {
        m_close = new SymbolButton("xmark", 10, QFont::Normal, this);
        m_close->setColors(theme::white(0.85), Qt::white);
        m_close->setHoverScale(1);
        m_close->setPadding(QMargins(8, 8, 8, 8));
        m_close->setBackdrop(theme::white(0.08));
        m_close->setAccessibleName(QStringLiteral("Close"));
        onClick(m_close, actions.onClose);
    }
    connect(model, &PanelViewModel::changed, this, &PanelHeader::sync);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sync();
}

void PanelHeader::setInput(const PanelHeaderInput &input)
{
    // Every change of the task list sets the input again; when what shows is the
    // same, the header and its buttons are not painted again.
    const bool same = input.profile.displayName == m_input.profile.displayName
        && input.profile.workedSecondsToday == m_input.profile.workedSecondsToday
        && input.tasksLeft == m_input.tasksLeft && input.notificationCount == m_input.notificationCount
        && input.isUpdateAvailable == m_input.isUpdateAvailable;
    // Stored even when nothing visible differs, so input() returns the latest profile whole.
    m_input = input;
    if (same) {
        // The greeting depends on the time as well as the input, so its accessible name is renewed
        // here too.
        setAccessibleName(greetingText().trimmed());
        return;
    }
    sync();
}

// Gives a single space while the profile loads; callers that set the accessible name trim it to
// empty.
QString PanelHeader::greetingText() const
{
    if (!m_model->isProfileLoaded())
        return QStringLiteral(" ");
    return greetingLine(Clock::current().now(), QTimeZone::systemTimeZone(), m_input.profile.displayName);
}

QString PanelHeader::summaryText() const
{
    return tasksLeftText(m_input.tasksLeft) + QStringLiteral(" · ")
        + workedTodayText(m_input.profile.workedSecondsToday);
}

QSize PanelHeader::sizeHint() const
{
    const int left =
        QFontMetrics(theme::font(18, QFont::Medium)).height() + lineGap + QFontMetrics(theme::font(11)).height();
    // The buttons' column: the icon row and, with a close button, the same gap of 6 that
    // placeButtons leaves. Change both together.
    int right = m_settings->sizeHint().height();
    if (m_close)
        right += 6 + m_close->sizeHint().height();
    return QSize(288, qMax(left, right));
}

QSize PanelHeader::minimumSizeHint() const
{
    // Any width will do, as the text can be cut short, but the height may not shrink.
    return QSize(0, sizeHint().height());
}

void PanelHeader::sync()
{
    m_settings->setActive(m_model->isShowingAccountSettings());
    // The dot goes out while account settings are open and returns afterwards if the update is
    // still available.
    m_settings->setUpdateDot(m_input.isUpdateAvailable && !m_model->isShowingAccountSettings());
    const bool insights = m_model->isShowingInsightsDrawer();
    m_notifications->setSymbolName(insights ? "bell.fill" : "bell");
    m_notifications->setActive(insights);
    // An open insights drawer only hides the badge; the count stays in m_input and shows again
    // once the drawer closes.
    m_notifications->setBadgeCount(insights ? 0 : m_input.notificationCount);
    setAccessibleName(greetingText().trimmed());
    setAccessibleDescription(summaryText());
    // Must follow setBadgeCount, because a wider badge changes the bell's size hint and moves both
    // icons.
    placeButtons();
    update();
}

void PanelHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void PanelHeader::placeButtons()
{
    // The buttons carry room for their badges above and after the symbol; the
    // icon row moves in from the trailing edge so a wide badge is never cut.
    const int symbol = qCeil(12 * 1.15);
    // Equals the left padding HeaderIconButton sets, so subtracting it turns a symbol's x into its
    // button's x.
    const int leading = 2;
    const QSize bell = m_notifications->sizeHint();
    const QSize gear = m_settings->sizeHint();
    // In a header 288 wide, a bell 30 wide puts its symbol at 288 - 28 = 260 and the button at
    // 258, ending exactly at the edge. The gear's symbol then sits at 260 - 12 - 14 = 234.
    const int bellSymbolX = width() - qMax(8 + symbol, bell.width() - leading);
    m_notifications->setGeometry(bellSymbolX - leading, 0, bell.width(), bell.height());
    const int gearSymbolX = bellSymbolX - 12 - symbol;
    m_settings->setGeometry(gearSymbolX - leading, 0, gear.width(), gear.height());
    if (m_close) {
        const QSize close = m_close->sizeHint();
        m_close->setGeometry(width() - 8 - close.width(), bell.height() + 6, close.width(), close.height());
    }
}

void PanelHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont greetingFont = theme::font(18, QFont::Medium);
    const QFont summaryFont = theme::font(11);
    const int greetingHeight = QFontMetrics(greetingFont).height();
    // The text stops 8 short of the gear button, so a wider badge leaves it less room.
    const int textRight = m_settings->x() - 8;

    painter.setFont(greetingFont);
    painter.setPen(m_model->isProfileLoaded() ? QColor(Qt::white) : QColor(Qt::transparent));
    painter.drawText(QRect(0, 0, textRight, greetingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     elidedLine(greetingFont, greetingText(), textRight));

    // The greeting's height is kept even while it is blank, so the summary does not jump when the
    // profile arrives.
    const int y = greetingHeight + lineGap;
    const int summaryHeight = QFontMetrics(summaryFont).height();
    painter.setFont(summaryFont);
    painter.setPen(theme::white(0.9));
    const QString left = tasksLeftText(m_input.tasksLeft);
    const QString worked = workedTodayText(m_input.profile.workedSecondsToday);
    int x = 0;
    painter.drawText(QRect(x, y, textRight, summaryHeight), Qt::AlignLeft | Qt::AlignVCenter, left);
    // Drawn in three pieces because the dot is dimmer than the words. With a left part 90 wide and
    // a dot 4 wide, the dot starts at 98 and the worked time at 110.
    x += painter.fontMetrics().horizontalAdvance(left) + summaryGap;
    painter.setPen(theme::white(0.5));
    painter.drawText(QRect(x, y, textRight - x, summaryHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("·"));
    x += painter.fontMetrics().horizontalAdvance(QStringLiteral("·")) + summaryGap;
    painter.setPen(theme::white(0.9));
    // Only this last piece is elided; the clamp to 0 covers a header too narrow to leave it any
    // room.
    painter.drawText(QRect(x, y, qMax(0, textRight - x), summaryHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(worked, Qt::ElideRight, qMax(0, textRight - x)));
}

} // namespace wenu
