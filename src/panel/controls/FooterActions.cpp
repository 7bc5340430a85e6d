/*
 * Runs the panel's footer, where a chat button and a session button give way to a chat input while
 * chat is active. State set by the owner goes through the setters, which update the widgets
 * without emitting; what the user does goes out through the callbacks and the edited signals.
 * Button widths come from footerWidths() and ease through two animated values, each step of which
 * calls relayout(). The input itself swaps between a voice pair and a typing pair of widgets.
 */
#include "panel/controls/FooterActions.h"

#include "panel/controls/AccessibilityEventGuard.h"
#include "panel/controls/CTAButton.h"
#include "panel/controls/ChatTextBox.h"
#include "panel/controls/ChatToggleButton.h"
#include "panel/controls/FooterWidths.h"
#include "panel/controls/SpeakButton.h"
#include "panel/controls/SymbolButton.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>

namespace wenu {

namespace {

constexpr int partGap = 8;

CTAButtonConfig chatConfig()
{
    CTAButtonConfig config;
    config.title = QStringLiteral("Chat");
    config.systemName = QStringLiteral("mic.fill");
    config.backgroundColor = theme::accent(0.15);
    config.textColor = Qt::white;
    config.borderColor = theme::accent(0.4);
    return config;
}

void detach(QCoro::Task<>)
{
    // The click does not wait; the task finishes (and frees itself) on its own.
}

} // namespace

FooterActions::FooterActions(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_chatButton(new CTAButton(chatConfig(), this))
    , m_sessionButton(new CTAButton({}, this))
    , m_chatInput(new QWidget(this))
    , m_speak(new SpeakButton)
    , m_keyboard(new ChatToggleButton("keyboard"))
    , m_textBox(new ChatTextBox)
    , m_field(new QLineEdit)
    , m_send(new SymbolButton("arrow.up.circle.fill", 20, QFont::Normal))
    , m_mic(new ChatToggleButton("mic.fill"))
    , m_chatWidth(new AnimatedValue(this))
    , m_sessionWidth(new AnimatedValue(this))
{
    installAccessibilityEventGuard();
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_field->setPlaceholderText(QStringLiteral("Type message..."));
    m_field->setAccessibleName(QStringLiteral("Message"));
    m_keyboard->setAccessibleName(QStringLiteral("Type a message"));
    m_mic->setAccessibleName(QStringLiteral("Voice input"));
    m_send->setAccessibleName(QStringLiteral("Send"));
    m_field->setFrame(false);
    m_field->setFont(theme::font(13));
    m_field->setStyleSheet("QLineEdit { background: transparent; border: none; color: white; padding: 0; }");
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::PlaceholderText, theme::white(0.45));
    m_field->setPalette(palette);
    m_send->setColors(theme::accent(), theme::accent());
    m_send->setActiveColor(theme::accent());
    m_send->setHoverScale(1);
    m_send->setPadding(QMargins(0, 0, 0, 0));

    // The parts made without a parent get one when they are added to a layout, which hands them to
    // the widget it belongs to.
    auto *textLayout = new QHBoxLayout(m_textBox);
    textLayout->setContentsMargins(12, 6, 12, 6);
    textLayout->setSpacing(6);
    textLayout->addWidget(m_field, 1);
    textLayout->addWidget(m_send);

    auto *inputLayout = new QHBoxLayout(m_chatInput);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->setSpacing(8);
    // The speak button and the text box both stretch, but only one shows at a time, so it takes
    // the width the small toggle beside it leaves.
    inputLayout->addWidget(m_speak, 1);
    inputLayout->addWidget(m_keyboard);
    inputLayout->addWidget(m_textBox, 1);
    inputLayout->addWidget(m_mic);

    // The handlers are read from m_actions because the constructor's parameter has been moved
    // from.
    onClick(m_chatButton, m_actions.onChatPrimary);
    onClick(m_speak, m_actions.onChatPrimary);
    onClick(m_sessionButton, m_actions.onStart);
    connect(m_keyboard, &QAbstractButton::clicked, this, [this] {
        // Transcription stops before the mode changes, so the owner hears of typing only after
        // that call.
        if (m_actions.onStopTranscription)
            m_actions.onStopTranscription();
        editMode(ChatInputMode::text);
        // The field exists by now; focus it once the switch has settled.
        m_focusTimer = Clock::current().singleShot(std::chrono::milliseconds(100), this,
                                                   [this] { m_field->setFocus(Qt::OtherFocusReason); });
    });
    connect(m_mic, &QAbstractButton::clicked, this, [this] {
        editMode(ChatInputMode::voice);
        // setTextInput() is silent, so the cleared text is reported by hand. Both happen before
        // transcription starts, which thus begins with an empty input.
        setTextInput(QString());
        Q_EMIT textInputEdited(QString());
        if (m_actions.onStartTranscription)
            detach(m_actions.onStartTranscription());
    });
    // textChanged, not textEdited: a screen reader or an on-screen keyboard sets the
    // text without "editing" it. The field's own echo of the input is silenced below.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_send->setVisible(!text.isEmpty());
        Q_EMIT textInputEdited(text);
    });
    connect(m_field, &QLineEdit::returnPressed, this, &FooterActions::appendLineBreak);
    connect(m_send, &QAbstractButton::clicked, this, &FooterActions::appendLineBreak);
    connect(m_chatWidth, &AnimatedValue::valueChanged, this, &FooterActions::relayout);
    connect(m_sessionWidth, &AnimatedValue::valueChanged, this, &FooterActions::relayout);

    // Sets the first state without animation: the field is empty, so there is nothing to send, and
    // the widths jump to their targets.
    m_send->hide();
    syncSessionButton();
    syncInputMode();
    retargetWidths(0);
}

FooterActions::~FooterActions()
{
    // Focus may still be waiting out its 100 ms; cancelled, it cannot reach for the field of a
    // footer that is gone.
    if (m_focusTimer)
        m_focusTimer->cancel();
}

void FooterActions::setChatActive(bool active)
{
    if (active == m_chatActive)
        return;
    m_chatActive = active;
    retargetWidths(200);
}

void FooterActions::setListening(bool listening)
{
    m_listening = listening;
    m_speak->setListening(listening);
}

void FooterActions::setStarting(bool starting)
{
    if (starting == m_starting)
        return;
    // Starting changes both the session button's look and the share of the width each part gets,
    // so both are brought up to date.
    m_starting = starting;
    syncSessionButton();
    retargetWidths(200);
}

void FooterActions::setWorkSessionActive(bool active)
{
    // Only the look follows this flag; footerWidths() does not take it, so the widths stay.
    m_sessionActive = active;
    syncSessionButton();
}

void FooterActions::setInputMode(ChatInputMode mode)
{
    // Emits nothing, so an owner may write back the mode it was just told of without causing a
    // loop.
    if (mode == m_inputMode)
        return;
    m_inputMode = mode;
    syncInputMode();
}

void FooterActions::setTextInput(const QString &text)
{
    // Equal text is not set again, since QLineEdit::setText() moves the cursor to the end and
    // would disturb someone typing in the middle.
    if (text != m_field->text()) {
        const QSignalBlocker quiet(m_field);
        m_field->setText(text);
    }
    // With the field's signals blocked the textChanged handler does not run, so the send button is
    // updated here as well.
    m_send->setVisible(!text.isEmpty());
}

QString FooterActions::textInput() const
{
    return m_field->text();
}

QSize FooterActions::sizeHint() const
{
    return QSize(288, barHeight);
}

void FooterActions::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize follows the window at once; easing here would leave the buttons trailing behind the
    // new width.
    retargetWidths(0);
}

// Sends both widths towards their targets, over 200 ms for a change of state and 0 for the first
// layout or a resize. The explicit relayout() is needed because visibility depends on the flags
// too, and these can change while a width stays the same.
void FooterActions::retargetWidths(int durationMs)
{
    const FooterWidths target = footerWidths(width(), m_starting, m_chatActive);
    m_chatWidth->animateTo(target.chat, durationMs, QEasingCurve::OutQuad);
    m_sessionWidth->animateTo(target.session, durationMs, QEasingCurve::OutQuad);
    relayout();
}

void FooterActions::relayout()
{
    const FooterWidths target = footerWidths(width(), m_starting, m_chatActive);
    // The widths are the animated ones, while visibility below goes by the current flags, so parts
    // appear or vanish at once and only their sizes ease.
    const int chat = qRound(m_chatWidth->value());
    const int session = qRound(m_sessionWidth->value());
    // The chat part's trailing inset keeps 8 between it and the session button.
    const int inset = target.bothShown ? partGap : 0;
    m_chatButton->setGeometry(0, 0, chat, barHeight);
    m_chatButton->setVisible(!m_chatActive && target.bothShown && chat > 0);
    m_chatInput->setGeometry(0, 0, qMax(0, chat - (m_chatActive && !m_starting ? 0 : inset)), barHeight);
    m_chatInput->setVisible(m_chatActive && !m_starting && chat > 0);
    // Anchored to the trailing edge: at width 288 a session width of 150 puts it at 138, and it
    // grows leftwards.
    m_sessionButton->setGeometry(width() - session, 0, session, barHeight);
    m_sessionButton->setVisible(!m_chatActive && session > 0);
}

void FooterActions::syncSessionButton()
{
    // Green covers both starting and running, so the colour does not flicker back to white when
    // one turns into the other, provided the flags overlap.
    const bool green = m_starting || m_sessionActive;
    CTAButtonConfig config;
    config.title = QStringLiteral("Start Work Session");
    config.backgroundColor = green ? theme::sessionGreen(0.15) : theme::white(0.12);
    config.textColor = green ? theme::sessionGreen() : QColor(Qt::white);
    config.borderColor = green ? theme::sessionGreen() : theme::white(0.35);
    config.borderWidth = green ? 1.6 : 1;
    config.isLoading = m_starting;
    config.loadingTitle = QStringLiteral("Starting...");
    config.isActive = m_sessionActive;
    config.activeTitle = QStringLiteral("Session Active");
    m_sessionButton->setConfig(config);
}

void FooterActions::syncInputMode()
{
    const bool voice = m_inputMode == ChatInputMode::voice;
    m_speak->setVisible(voice);
    m_keyboard->setVisible(voice);
    m_textBox->setVisible(!voice);
    m_mic->setVisible(!voice);
}

void FooterActions::editMode(ChatInputMode mode)
{
    // The mode is stored before the signal, so a listener that sets the same mode again meets the
    // early return in setInputMode().
    setInputMode(mode);
    Q_EMIT inputModeEdited(mode);
}

void FooterActions::appendLineBreak()
{
    // The chat screen sends an input that ends with a line break.
    const QString text = m_field->text() + QLatin1Char('\n');
    // Both Return and the send button end here: "hi" becomes "hi" plus a line break. The field is
    // updated silently, so the signal below is the one report of the new text.
    setTextInput(text);
    Q_EMIT textInputEdited(text);
}

} // namespace wenu
