/*
 * Builds the first-task page and mirrors the state of one FirstTaskChat in its widgets. Typed
 * text, Return, clicks and preview confirmations are handed straight to the chat, and these
 * handlers change no widget themselves. The chat's changed signal leads back to sync(), which
 * reads the chat again and updates the subtitle, the bottom area and the send button. The chat is
 * held by reference, so it has to stay alive for as long as the page can be shown, hidden or
 * clicked.
 */
#include "screens/onboarding/FirstTaskPageView.h"

#include "panel/controls/GlassTextField.h"
#include "panel/controls/Spinner.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/chatrender/ChatListView.h"
#include "screens/onboarding/FirstTaskChat.h"
#include "screens/onboarding/OnboardingKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wenu {

using namespace onboarding;

namespace {

// Equal to the corner radius ChatGround paints with, so the list starts where the curve has ended.
// Change the two together.
constexpr int messageInset = 16;

// The arrow that sends the typed text; a spinner while a reply is awaited.
class SendButton : public PlainButton
{
public:
    explicit SendButton(QWidget *parent)
        : PlainButton(parent)
        , m_spin(new AnimatedValue(this))
    {
        setFixedSize(32, 32);
        setAccessibleName(QStringLiteral("Send"));
        setCursor(Qt::PointingHandCursor);
    }
    // Called at each sync(), so the loop starts only when waiting flips: a repeated true leaves a
    // running turn undisturbed. The end of the wait puts the angle back to 0 for the next one.
    void setLook(bool waiting, bool hasText)
    {
        if (waiting != m_waiting) {
            m_waiting = waiting;
            if (waiting)
                m_spin->loop(0, 360, theme::motion::spinnerTurn);
            else
                m_spin->setValue(0);
        }
        m_hasText = hasText;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The 32-pixel button leaves 4 pixels on each side, a 24-pixel box for the arrow. The
        // spinner is inset by 4 more and gets 16 pixels.
        const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
        if (m_waiting)
            paintSpinner(painter, box.adjusted(4, 4, -4, -4), m_spin->value(), Qt::white);
        else
            paintSymbol(painter, QStringLiteral("arrow.up.circle.fill"), box,
                        m_hasText ? theme::accent() : theme::white(0.3), QFont::DemiBold);
    }

private:
    AnimatedValue *m_spin;
    bool m_waiting = false;
    bool m_hasText = false;
};

// The chat's area: a faint rounded ground under the list.
class ChatGround : public QWidget
{
public:
    explicit ChatGround(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 16, 16);
        painter.fillPath(path, theme::white(0.03));
    }
};

} // namespace

FirstTaskPageView::FirstTaskPageView(FirstTaskChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(56);
    layout->addWidget(
        (new TextLabel(QStringLiteral("Create Your First Task"), {22, QFont::Bold}, Qt::white, this))->wrapping());
    layout->addSpacing(12);
    m_subtitle = (new TextLabel(QString(), theme::text::body, theme::white(0.6), this))->wrapping();
    auto *subtitleRow = new QHBoxLayout;
    subtitleRow->setContentsMargins(24, 0, 24, 0);
    subtitleRow->addWidget(m_subtitle);
    layout->addLayout(subtitleRow);
    layout->addSpacing(20);

    auto *ground = new ChatGround(this);
    auto *groundLayout = new QVBoxLayout(ground);
    // The messages keep clear of the ground's rounded sides, as a bubble keeps its text off its edge.
    groundLayout->setContentsMargins(messageInset, 8, messageInset, 8);
    m_list = new ChatListView(ground);
    // The list is given the chat's own model, so messages reach it through the model and not
    // through sync().
    m_list->setChatModel(&m_chat.model());
    m_list->setAccessibleName(QStringLiteral("Conversation"));
    groundLayout->addWidget(m_list);
    auto *groundRow = new QHBoxLayout;
    groundRow->setContentsMargins(16, 0, 16, 0);
    groundRow->addWidget(ground);
    // The only stretching row: it takes the height the fixed parts leave, and gives or gains room
    // as the bottom area changes.
    layout->addLayout(groundRow, 1);
    layout->addSpacing(16);

    // This fill lasts only until the sync() at the end of the constructor, which sets 0.22, or 0.4
    // while listening.
    m_speak = new FilledButton(QStringLiteral("Speak"), theme::accent(0.15), this);
    auto *speakRow = new QHBoxLayout;
    speakRow->setContentsMargins(32, 0, 32, 24);
    speakRow->addWidget(m_speak);
    layout->addLayout(speakRow);

    // Field and send button share one parent widget, so sync() shows or hides both with a single
    // call.
    m_inputRow = new QWidget(this);
    auto *inputLayout = new QHBoxLayout(m_inputRow);
    inputLayout->setContentsMargins(24, 0, 24, 24);
    inputLayout->setSpacing(10);
    m_field = new GlassTextField(QStringLiteral("Type your task here..."), Qt::Horizontal, m_inputRow);
    m_field->editor()->setAccessibleName(QStringLiteral("Type your task here..."));
    inputLayout->addWidget(m_field, 1);
    m_send = new SendButton(m_inputRow);
    inputLayout->addWidget(m_send);
    layout->addWidget(m_inputRow);

    m_continue = new FilledButton(QStringLiteral("Continue"), theme::systemGreen(), this);
    auto *continueRow = new QHBoxLayout;
    continueRow->setContentsMargins(32, 0, 32, 32);
    continueRow->addWidget(m_continue);
    layout->addLayout(continueRow);

    connect(m_field, &GlassTextField::textChanged, this, [this](const QString &text) { m_chat.setTextInput(text); });
    // Return is connected only when the editor is a QLineEdit. With another kind of editor the
    // cast gives null, and the send button is what remains for sending.
    if (auto *line = qobject_cast<QLineEdit *>(m_field->editor()))
        connect(line, &QLineEdit::returnPressed, this, [this] { m_chat.sendTextMessage(); });
    // m_send is declared as a plain QWidget because SendButton is private to this source file, so
    // its button base has to be named here.
    onClick(static_cast<QAbstractButton *>(m_send), [this] { m_chat.sendTextMessage(); });
    onClick(m_speak, [this] { m_chat.toggleListening(); });
    onClick(m_continue, [this] { m_chat.continueOnboarding(); });
    connect(m_list, &ChatListView::confirmRequested, this, [this](const QUuid &id) { m_chat.confirmPreview(id); });
    // Only a new message scrolls to the end. A mere change of state, such as a new phase, goes to
    // sync() and leaves the reader's position alone.
    connect(&m_chat, &FirstTaskChat::messageAppended, this, [this] { m_list->scrollToEnd(true); });
    connect(&m_chat, &FirstTaskChat::changed, this, &FirstTaskPageView::sync);
    // No signal has arrived yet, so this first call fills the empty subtitle and picks which of
    // the three bottom widgets is visible.
    sync();
}

void FirstTaskPageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // std::exchange returns the old flag while setting it: the first show gets false and starts
    // the chat, and later shows get true and do nothing more.
    if (!std::exchange(m_appeared, true))
        m_chat.appear();
}

void FirstTaskPageView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Unlike appear(), this has no guard and runs at every hide event, so the chat has to bear
    // repeated calls.
    m_chat.disappear();
}

void FirstTaskPageView::sync()
{
    m_subtitle->setText(m_chat.subtitle());
    const FirstTaskChat::BottomArea area = m_chat.bottomArea();
    // The three tests compare one value, so at most one widget is visible. An area that matches
    // none of them hides all three.
    m_speak->setVisible(area == FirstTaskChat::BottomArea::speakButton);
    m_inputRow->setVisible(area == FirstTaskChat::BottomArea::textInput);
    m_continue->setVisible(area == FirstTaskChat::BottomArea::continueButton);

    const ChatPhase phase = m_chat.phase();
    m_speak->setText(m_chat.speakLabel());
    m_speak->setAccessibleName(m_chat.speakLabel());
    // While a reply is awaited the button is both busy and disabled, so a click cannot toggle
    // listening in the middle of an exchange.
    m_speak->setBusy(phase == ChatPhase::waiting);
    m_speak->setEnabled(phase != ChatPhase::waiting);
    m_speak->setSymbol(phase == ChatPhase::listening ? QStringLiteral("waveform") : QStringLiteral("mic.fill"));
    m_speak->setFill(phase == ChatPhase::listening ? theme::accent(0.4) : theme::accent(0.22));

    // Typing already passes through setTextInput(), so the texts normally agree here and the field
    // is left alone. Setting it regardless could move the cursor and raise textChanged again. When
    // the chat changes the text itself, for instance by emptying it, the two differ and the field
    // follows.
    if (m_field->text() != m_chat.textInput())
        m_field->setText(m_chat.textInput());
    // The downcast holds because the constructor makes m_send a SendButton and nothing replaces
    // it. canSendText() decides both the arrow's colour and whether the button can be pressed, so
    // the two agree.
    static_cast<SendButton *>(m_send)->setLook(phase == ChatPhase::waiting, m_chat.canSendText());
    m_send->setEnabled(m_chat.canSendText());
}

} // namespace wenu
