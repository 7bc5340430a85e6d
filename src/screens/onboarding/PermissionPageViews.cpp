/*
 * Builds the three permission pages on one shared pattern. A constructor lays out a scrolling
 * column, connects the buttons to a step object and calls sync(), which copies the step's state
 * into the widgets. Clicks go to the step and leave the widgets alone; the page changes when the
 * step emits `changed` and sync() runs again. Showing a page calls the step's appear() and hiding
 * it calls disappear(). Each page holds its step by reference, so the step must outlive the page.
 */
#include "screens/onboarding/PermissionPageViews.h"

#include "panel/controls/SymbolMark.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/onboarding/AccessibilityStep.h"
#include "screens/onboarding/NotificationsStep.h"
#include "screens/onboarding/OnboardingKit.h"
#include "screens/onboarding/VoiceInputStep.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <tuple>

namespace wenu {

using namespace onboarding;

namespace {

// The page's scrolling column after its top gap; returns the column's layout.
QVBoxLayout *buildColumn(QWidget *page, int topGap)
{
    page->setAttribute(Qt::WA_TranslucentBackground);
    return pageColumn(page, topGap).layout;
}

// Insets one widget through the margins of a row of its own, so its neighbours in the column keep
// their width. The column's layout owns the row once it is added.
void addInset(QVBoxLayout *layout, QWidget *widget, int side)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(side, 0, side, 0);
    row->addWidget(widget);
    layout->addLayout(row);
}

// The title may use the full column width, while the text below is held 28 in from either side and
// so wraps earlier.
void addTitleBlock(QVBoxLayout *layout, const QString &title, const QString &text, QWidget *column)
{
    layout->addWidget((new TextLabel(title, {26, QFont::Bold}, Qt::white, column))->wrapping());
    layout->addSpacing(12);
    addInset(layout, (new TextLabel(text, {14}, theme::white(0.6), column))->wrapping(), 28);
}

// The sample notification: the app's tile, "Wenu", "now" and a reminder. It
// drops in from above while fading in as `shown` goes from 0 to 1.
class SampleNotification : public QWidget
{
public:
    explicit SampleNotification(QWidget *parent)
        : QWidget(parent)
        , m_shown(new AnimatedValue(this))
    {
        setFixedHeight(76);
        // The card's words are painted rather than held in labels, so a screen reader would find
        // nothing here without this name and description. They repeat the painted strings and have
        // to change with them.
        setAccessibleName(QStringLiteral("Wenu"));
        setAccessibleDescription(QStringLiteral("Time for your morning review! Let's plan your day."));
    }
    AnimatedValue &shown() const { return *m_shown; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Opacity is held between 0 and 1, but the offset below uses the raw value. A curve that
        // runs past its end, say to 1.1, would therefore move the card 2.4 below its resting place
        // while it stays fully opaque.
        const qreal shown = qBound(0.0, m_shown->value(), 1.0);
        if (shown <= 0)
            return;
        painter.setOpacity(shown);
        // The offset shrinks as the value grows: 24 above the resting place at 0, 12 above at 0.5,
        // none at 1.
        painter.translate(0, -24 * (1 - m_shown->value()));
        // Of the 76 in height, 2 stay free above and 6 below, so the card is 68 high. The larger
        // gap below leaves room for the shadow, which is drawn 3 lower than the card.
        const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -6);
        QPainterPath shape;
        shape.addRoundedRect(card, 14, 14);
        painter.fillPath(shape.translated(0, 3), theme::black(0.25));
        painter.fillPath(shape, QColor::fromRgbF(0.2, 0.18, 0.25));
        painter.strokePath(shape, QPen(theme::white(0.15), 1));
        const QRectF tile(card.left() + 16, card.center().y() - 20, 40, 40);
        QPainterPath tilePath;
        tilePath.addRoundedRect(tile, 8, 8);
        QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
        gradient.setColorAt(0, theme::accent());
        gradient.setColorAt(1, theme::accentGradientEnd());
        painter.fillPath(tilePath, gradient);
        painter.setFont(theme::font(20, QFont::Bold));
        painter.setPen(Qt::white);
        painter.drawText(tile, Qt::AlignCenter, QStringLiteral("W"));
        // Text starts after the tile: 2 for the card's edge, 16 inset, 40 for the tile and a gap
        // of 12 put x at 70. The right limit keeps the same 16 inset from the card's other edge.
        const qreal x = tile.right() + 12;
        const qreal right = card.right() - 16;
        painter.setFont(theme::font(13, QFont::DemiBold));
        painter.drawText(QRectF(x, card.top() + 14, right - x, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Wenu"));
        painter.setFont(theme::font(11));
        painter.setPen(theme::white(0.5));
        // Uses the same rectangle as the name but aligns right, which puts both on one line at
        // opposite ends.
        painter.drawText(QRectF(x, card.top() + 14, right - x, 18), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("now"));
        painter.setPen(theme::white(0.8));
        // The reminder starts 34 below the card's top and gets 68 - 40 = 28 in height, which ends
        // it 6 above the card's bottom edge.
        painter.drawText(QRectF(x, card.top() + 34, right - x, card.height() - 40), Qt::TextWordWrap,
                         QStringLiteral("Time for your morning review! Let's plan your day."));
    }

private:
    AnimatedValue *m_shown;
};

// A permission and its state: granted (green), denied (red) or neither.
class PermissionRow : public TintedBox
{
public:
    PermissionRow(const QString &symbol, const QString &title, QWidget *parent)
        : TintedBox(theme::white(0.05), theme::white(0.1), 10, parent)
        , m_title(title)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(12);
        m_badge = symbolBadge(symbol, theme::accent(), 32, 16, this);
        layout->addWidget(m_badge);
        // The stretch of 1 gives the title all spare width, which pushes the state mark to the
        // right edge.
        layout->addWidget(
            (new TextLabel(title, theme::text::body, Qt::white, this))->wrapping(Qt::AlignLeft | Qt::AlignVCenter), 1);
        // The mark starts without a visible symbol. setState() gives it one, and the page's
        // constructor gets there through its first sync().
        m_mark = new SymbolMark(QString(), Qt::transparent, 20, QFont::DemiBold, this);
        layout->addWidget(m_mark);
        // Kept because setSymbol() takes the symbol and the colour together, so a change of colour
        // has to name the symbol again.
        m_symbol = symbol;
    }
    // Granted wins if both flags are set. With neither set the row shows the accent colour and an
    // empty circle, which covers a permission that has not been decided yet.
    void setState(bool granted, bool denied)
    {
        const QColor state = granted ? theme::systemGreen() : denied ? theme::systemRed() : theme::accent();
        m_badge->setSymbol(m_symbol, state);
        // Only a grant colours the border. A denied row keeps the plain border and shows red in
        // its badge and mark alone.
        setColors(theme::white(0.05), granted ? theme::systemGreen(0.3) : theme::white(0.1));
        if (granted)
            m_mark->setSymbol(QStringLiteral("checkmark.circle.fill"), theme::systemGreen());
        else if (denied)
            m_mark->setSymbol(QStringLiteral("xmark.circle.fill"), theme::systemRed());
        else
            m_mark->setSymbol(QStringLiteral("circle"), theme::white(0.3));
        // Colour and symbol carry the state for the eye; the description puts the same state into
        // words for a screen reader and must follow the same order of cases.
        setAccessibleName(m_title);
        setAccessibleDescription(granted      ? QStringLiteral("Granted")
                                     : denied ? QStringLiteral("Denied")
                                              : QStringLiteral("Not granted"));
    }

private:
    QString m_title;
    QString m_symbol;
    SymbolMark *m_badge;
    SymbolMark *m_mark;
};

// A feature the accessibility permission brings: a symbol, a title and what it does.
QWidget *compactFeatureRow(const QString &symbol, const QString &title, const QString &description, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Top alignment keeps the symbol beside the title when the description wraps onto more lines.
    layout->addWidget(new SymbolMark(symbol, theme::accent(), 18, QFont::DemiBold, row), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget((new TextLabel(title, {12, QFont::DemiBold}, Qt::white, row))->wrapping(Qt::AlignLeft));
    texts->addWidget(
        (new TextLabel(description, theme::text::caption, theme::white(0.5), row))->wrapping(Qt::AlignLeft));
    layout->addLayout(texts, 1);
    return row;
}

// The row has no parent until the caller adds it to a layout, which then owns it. Its side margins
// of 32 give the filled buttons the same width on the three pages.
QHBoxLayout *buttonRow(QWidget *button, int bottom)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(32, 0, 32, bottom);
    row->addWidget(button);
    return row;
}

// A permission page's buttons: the one that asks for the permission, Continue
// once it is given, and Skip for now, then the page's bottom space.
std::tuple<FilledButton *, FilledButton *, TextButton *>
addPermissionButtons(QBoxLayout *layout, const QString &action, const QString &symbol, int bottom, QWidget *column)
{
    // Both filled buttons are created here, but each page's sync() shows one and hides the other.
    // A Qt layout gives hidden widgets no room, so Continue appears where the asking button was.
    auto *ask = new FilledButton(action, theme::accent(), column);
    ask->setSymbol(symbol);
    auto *proceed = new FilledButton(QStringLiteral("Continue"), theme::systemGreen(), column);
    layout->addLayout(buttonRow(ask, 0));
    layout->addLayout(buttonRow(proceed, 0));
    layout->addSpacing(12);
    auto *skip = quietButton(QStringLiteral("Skip for now"), column);
    layout->addWidget(skip, 0, Qt::AlignHCenter);
    layout->addSpacing(bottom);
    // The two filled buttons have the same type, so the callers' std::tie must list them in this
    // order; a swap would still compile and would connect each button to the other's action.
    return {ask, proceed, skip};
}

} // namespace

NotificationsPageView::NotificationsPageView(NotificationsStep &step, QWidget *parent)
    : QWidget(parent)
    , m_step(step)
{
    QVBoxLayout *layout = buildColumn(this, 64);
    // Widgets are parented to the column rather than the page, because the column is what scrolls.
    QWidget *column = layout->parentWidget();
    auto *sample = new SampleNotification(column);
    // SampleNotification is known only inside this file, so the header holds a plain QWidget
    // pointer. The animated value is kept beside it so that sync() can drive the card without a
    // cast.
    m_sample = sample;
    m_sampleIn = &sample->shown();
    addInset(layout, m_sample, 24);
    layout->addSpacing(32);
    addTitleBlock(layout, QStringLiteral("Stay Updated"),
                  QStringLiteral("Wenu sends helpful reminders for your tasks, focus sessions, and daily reviews."),
                  column);
    layout->addSpacing(24);
    m_instructions =
        instructionBox(QStringLiteral("How to enable:"),
                       {QStringLiteral("Click \"Allow Notifications\" below"),
                        QStringLiteral("If a system dialog appears, click \"Allow\""),
                        QStringLiteral("If Settings opens, find WenuDesktop and toggle on \"Allow Notifications\"")},
                       20, 13, column);
    addInset(layout, m_instructions, 28);
    // The stretch moves the buttons to the bottom when the page has height to spare. When it has
    // none, the fixed spacing after it still keeps a gap.
    layout->addStretch(1);
    layout->addSpacing(24);
    m_granted = grantedLine(QStringLiteral("Notifications enabled"), column);
    layout->addWidget(m_granted);
    layout->addSpacing(12);
    std::tie(m_allow, m_continue, m_skip) = addPermissionButtons(layout, QStringLiteral("Allow Notifications"),
                                                                 QStringLiteral("bell.badge.fill"), 32, column);

    onClick(m_allow, [this] { m_step.requestPermission(); });
    // Continue and Skip make the same call here, so the step is not told which one was pressed.
    onClick(m_continue, [this] { m_step.finish(); });
    onClick(m_skip, [this] { m_step.finish(); });
    connect(&m_step, &NotificationsStep::changed, this, &NotificationsPageView::sync);
    // The signal reports only later changes, so the first state has to be read by hand.
    sync();
}

void NotificationsPageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on every show, not just the first, and hideEvent() makes the opposite call. The step
    // therefore has to cope with several rounds of appear() and disappear() during one page's
    // life.
    m_step.appear();
}

void NotificationsPageView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_step.disappear();
}

void NotificationsPageView::sync()
{
    const bool allowed = m_step.isAllowed();
    m_instructions->setVisible(!allowed);
    m_granted->setVisible(allowed);
    m_allow->setVisible(!allowed);
    // While a request is running the button is disabled and marked busy, so a second click cannot
    // start another request. Skip is not disabled, which lets the user move on without waiting for
    // an answer.
    m_allow->setEnabled(!m_step.isRequesting());
    m_allow->setBusy(m_step.isRequesting());
    m_continue->setVisible(allowed);
    m_skip->setVisible(!allowed);
    // The target and the motion are both picked by the same flag, so the sample enters with one
    // motion and leaves with another.
    m_sampleIn->animateTo(m_step.isSampleShown() ? 1 : 0,
                          m_step.isSampleShown() ? theme::motion::sampleIn : theme::motion::sampleOut);
}

VoiceInputPageView::VoiceInputPageView(VoiceInputStep &step, QWidget *parent)
    : QWidget(parent)
    , m_step(step)
{
    QVBoxLayout *layout = buildColumn(this, 64);
    QWidget *column = layout->parentWidget();
    m_badge = symbolBadge(QStringLiteral("mic.fill"), theme::accent(), 80, 36, column);
    layout->addWidget(m_badge, 0, Qt::AlignHCenter);
    layout->addSpacing(28);
    addTitleBlock(layout, QStringLiteral("Voice Input"),
                  QStringLiteral("Talk to Wenu to create tasks, manage projects, and review your day."), column);
    layout->addSpacing(20);
    // The header stores both rows as plain widgets because PermissionRow is local to this file.
    // sync() casts them back, so whatever is assigned here must stay a PermissionRow.
    m_microphoneRow = new PermissionRow(QStringLiteral("mic.fill"), QStringLiteral("Microphone Access"), column);
    m_speechRow = new PermissionRow(QStringLiteral("waveform"), QStringLiteral("Speech Recognition"), column);
    addInset(layout, m_microphoneRow, 28);
    layout->addSpacing(10);
    addInset(layout, m_speechRow, 28);
    layout->addSpacing(16);

    auto *box = new TintedBox(theme::white(0.05), theme::white(0.1), 12, column);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(14, 14, 14, 14);
    boxLayout->setSpacing(10);
    // Created without text: the heading depends on the step's state, so sync() fills it in.
    m_heading = (new TextLabel(QString(), theme::text::bodyStrong, theme::white(0.8), box))->wrapping(Qt::AlignLeft);
    boxLayout->addWidget(m_heading);
    boxLayout->addWidget(
        instructionRow(QStringLiteral("1"), QStringLiteral("Click the button below to open Settings"), 18, 12, box));
    QWidget *second = instructionRow(QStringLiteral("2"), QString(), 18, 12, box);
    // The row comes back as a plain widget, so its label is looked up by type to let sync() change
    // the text later. The lookup gives null when there is no such label, and sync() checks for
    // that.
    m_toggleLine = second->findChild<TextLabel *>();
    boxLayout->addWidget(second);
    boxLayout->addWidget(
        instructionRow(QStringLiteral("3"),
                       QStringLiteral("Click \"Quit & Reopen\" when the system prompts you (required!)"), 18, 12, box));
    auto *hint = new QHBoxLayout;
    hint->setContentsMargins(0, 4, 0, 0);
    hint->setSpacing(6);
    hint->addWidget(
        new SymbolMark(QStringLiteral("exclamationmark.circle.fill"), theme::systemOrange(), 12, QFont::DemiBold, box));
    hint->addWidget((new TextLabel(QStringLiteral("The system requires a restart after enabling permissions"),
                                   theme::text::caption, theme::systemOrange(0.9), box))
                        ->wrapping(Qt::AlignLeft),
                    1);
    boxLayout->addLayout(hint);
    m_instructions = box;
    addInset(layout, box, 28);
    layout->addStretch(1);
    layout->addSpacing(20);

    auto *privacy = new QHBoxLayout;
    privacy->setSpacing(8);
    privacy->addStretch(1);
    privacy->addWidget(
        new SymbolMark(QStringLiteral("lock.shield"), theme::systemGreen(), 14, QFont::DemiBold, column));
    QLabel *privacyText = (new TextLabel(QStringLiteral("Your voice data stays on your device"), theme::text::detail,
                                         theme::white(0.5), column))
                              ->wrapping();
    // Keeps the sentence on one line, so the equal stretches on both sides can centre the lock and
    // the text as a group.
    privacyText->setWordWrap(false);
    privacy->addWidget(privacyText);
    privacy->addStretch(1);
    layout->addLayout(privacy);
    layout->addSpacing(12);
    std::tie(m_settings, m_continue, m_skip) =
        addPermissionButtons(layout, QString(), QStringLiteral("gear"), 24, column);

    onClick(m_settings, [this] { m_step.openPermissionSettings(); });
    // The flag tells the step how the page was left: false for Continue, true for Skip.
    onClick(m_continue, [this] { m_step.finish(false); });
    onClick(m_skip, [this] { m_step.finish(true); });
    connect(&m_step, &VoiceInputStep::changed, this, &VoiceInputPageView::sync);
    sync();
}

void VoiceInputPageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_step.appear();
}

void VoiceInputPageView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_step.disappear();
}

void VoiceInputPageView::sync()
{
    const bool all = m_step.allPermissionsGranted();
    // The large badge turns green only when the step reports every permission granted. One grant
    // alone colours its own row and leaves the badge as it was.
    m_badge->setSymbol(all ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("mic.fill"),
                       all ? theme::systemGreen() : theme::accent());
    // The cast is unchecked and relies on the constructor having stored a PermissionRow. A status
    // that is neither authorized nor denied passes false twice, and the row then reads "Not
    // granted".
    static_cast<PermissionRow *>(m_microphoneRow)
        ->setState(m_step.microphoneStatus() == MicrophoneAuthorization::authorized,
                   m_step.microphoneStatus() == MicrophoneAuthorization::denied);
    static_cast<PermissionRow *>(m_speechRow)
        ->setState(m_step.speechStatus() == SpeechAuthorization::authorized,
                   m_step.speechStatus() == SpeechAuthorization::denied);
    m_instructions->setVisible(!all);
    // The texts are refreshed even while the box is hidden, so they are already right if a
    // permission is later withdrawn and the box returns.
    m_heading->setText(m_step.instructionHeading());
    if (m_toggleLine)
        m_toggleLine->setText(m_step.instructionToggleLine());
    m_settings->setText(m_step.settingsButtonText());
    m_settings->setVisible(!all);
    m_continue->setVisible(all);
    m_skip->setVisible(!all);
}

AccessibilityPageView::AccessibilityPageView(AccessibilityStep &step, QWidget *parent)
    : QWidget(parent)
    , m_step(step)
{
    QVBoxLayout *layout = buildColumn(this, 64);
    QWidget *column = layout->parentWidget();
    m_badge = symbolBadge(QStringLiteral("hand.point.up.braille.fill"), theme::accent(), 70, 32, column);
    layout->addWidget(m_badge, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    addTitleBlock(layout, QStringLiteral("Enable Accessibility"),
                  QStringLiteral("Wenu needs accessibility permission for gesture controls and focus tracking."),
                  column);
    layout->addSpacing(16);
    // One container holds both feature rows, so the inset is applied once and the gap of 10
    // between them stays apart from the column's own spacing.
    auto *features = new QWidget(column);
    auto *featureLayout = new QVBoxLayout(features);
    featureLayout->setContentsMargins(0, 0, 0, 0);
    featureLayout->setSpacing(10);
    featureLayout->addWidget(compactFeatureRow(
        QStringLiteral("hand.draw.fill"), QStringLiteral("Two-Finger Swipe"),
        QStringLiteral("Open/close panel with trackpad gesture from anywhere on the screen"), features));
    featureLayout->addWidget(compactFeatureRow(QStringLiteral("globe"), QStringLiteral("Focus Tracking"),
                                               QStringLiteral("Detect distracting sites during work sessions"),
                                               features));
    addInset(layout, features, 28);
    layout->addSpacing(16);
    m_instructions =
        instructionBox(QStringLiteral("How to enable:"),
                       {QStringLiteral("Click \"Open Settings\" below"),
                        QStringLiteral("Click the + button at the bottom"), QStringLiteral("Enter your login password"),
                        QStringLiteral("Search for \"Wenu\" and select it"), QStringLiteral("Click \"Open\"")},
                       18, 12, column);
    addInset(layout, m_instructions, 28);
    layout->addStretch(1);
    layout->addSpacing(20);
    m_granted = grantedLine(QStringLiteral("Accessibility enabled"), column);
    layout->addWidget(m_granted);
    layout->addSpacing(12);
    std::tie(m_settings, m_continue, m_skip) =
        addPermissionButtons(layout, QStringLiteral("Open Settings"), QStringLiteral("gear"), 24, column);

    // Opening the settings changes nothing on the page. Continue appears once the step emits
    // `changed` and reports the permission as granted.
    onClick(m_settings, [this] { m_step.openSystemSettings(); });
    onClick(m_continue, [this] { m_step.finish(); });
    onClick(m_skip, [this] { m_step.finish(); });
    connect(&m_step, &AccessibilityStep::changed, this, &AccessibilityPageView::sync);
    sync();
}

void AccessibilityPageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // As on the other pages, the step is told each time the page comes into view and each time it
    // leaves.
    m_step.appear();
}

void AccessibilityPageView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_step.disappear();
}

void AccessibilityPageView::sync()
{
    // A single flag decides the whole page, so a refusal looks the same as a permission never
    // asked for: the instructions, the settings button and Skip stay visible.
    const bool granted = m_step.isGranted();
    m_badge->setSymbol(granted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("hand.point.up.braille.fill"),
                       granted ? theme::systemGreen() : theme::accent());
    m_instructions->setVisible(!granted);
    m_granted->setVisible(granted);
    m_settings->setVisible(!granted);
    m_continue->setVisible(granted);
    m_skip->setVisible(!granted);
}

} // namespace wenu
