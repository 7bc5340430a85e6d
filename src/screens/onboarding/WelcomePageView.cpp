/*
 * Builds the welcome page once in the constructor and afterwards only brings its controls in line
 * with the form. Input goes from the name field and the picker into the form's setters; the form
 * answers with changed(), and sync() writes text, selection and button state back. The equality
 * checks in sync() and in the form's setters keep this circle from running on. Free functions
 * build the cards, captioned fields and zone options that the constructor puts together.
 */
#include "screens/onboarding/WelcomePageView.h"

#include "panel/controls/GlassDropdown.h"
#include "panel/controls/GlassHeaderButton.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"
#include "screens/onboarding/OnboardingKit.h"
#include "screens/onboarding/WelcomeForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace wenu {

using namespace onboarding;

namespace {

// The app's mark: the accent gradient under a white "W".
class LogoTile : public QWidget
{
public:
    explicit LogoTile(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(80, 80);
        setAccessibleName(QStringLiteral("Wenu"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, theme::accent());
        gradient.setColorAt(1, theme::accentGradientEnd());
        QPainterPath tile;
        // Drawn one pixel in from each side, 78 by 78 in the 80 by 80 tile, because the outline is
        // centred on the path and its outer half would otherwise be cut off at the widget's edge.
        tile.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 18, 18);
        painter.fillPath(tile, gradient);
        painter.strokePath(tile, QPen(theme::white(0.25), 1));
        painter.setFont(theme::font(40, QFont::Bold));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("W"));
    }
};

// Builds a card with a symbol badge on the left and title over description on the right. The texts
// take the stretch, so they get the width the badge leaves and wrap within it.
QWidget *featureCard(const QString &symbol, const QString &title, const QString &description, QWidget *parent)
{
    auto *card = new TintedBox(theme::white(0.05), theme::white(0.1), 14, parent);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(16);
    layout->addWidget(symbolBadge(symbol, theme::accent(), 50, 24, card), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget((new TextLabel(title, theme::text::bodyStrong, Qt::white, card))->wrapping(Qt::AlignLeft));
    texts->addWidget(
        (new TextLabel(description, theme::text::detail, theme::white(0.6), card))->wrapping(Qt::AlignLeft));
    layout->addLayout(texts, 1);
    return card;
}

QWidget *fieldSection(const QString &caption, QWidget *field, QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        (new TextLabel(caption, {13, QFont::Medium}, theme::white(0.8), section))->wrapping(Qt::AlignLeft));
    // The fields are created without a parent; from here the section owns them and deletes them
    // with itself.
    field->setParent(section);
    layout->addWidget(field);
    return section;
}

// Offers the zone identifiers as values and keeps their readable names in the label function, so a
// selection can go to the form unchanged.
OptionList timezoneOptions()
{
    OptionList options;
    const QList<TimezoneRow> rows = WelcomeForm::timezoneRows(WelcomeForm::systemZone());
    for (const TimezoneRow &row : rows)
        options.options.append(row.identifier);
    // The rows are captured by copy because the function outlives this call. "America/Denver" is
    // shown as "Mountain (Denver)"; a value that matches no row is shown as it is.
    options.label = [rows](const QVariant &value) {
        for (const TimezoneRow &row : rows) {
            if (row.identifier == value.toString())
                return row.label;
        }
        return value.toString();
    };
    return options;
}

} // namespace

WelcomePageView::WelcomePageView(WelcomeForm &form, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const PageColumn page = pageColumn(this, 48);
    m_scroll = page.scroll;
    QWidget *column = page.column;
    QVBoxLayout *layout = page.layout;

    // This stretch and the equal one after the fields share the spare height, which centres the
    // content between the top and the button and keeps Continue at the bottom. When there is no
    // spare height both shrink to nothing.
    layout->addStretch(1);
    layout->addWidget(new LogoTile(column), 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(
        (new TextLabel(QStringLiteral("Welcome to Wenu"), theme::text::pageTitle, Qt::white, column))->wrapping());
    layout->addSpacing(16);
    layout->addWidget(
        (new TextLabel(QStringLiteral("Your AI-powered productivity companion"), {15}, theme::white(0.6), column))
            ->wrapping());
    layout->addSpacing(32);

    auto *cards = new QVBoxLayout;
    cards->setContentsMargins(24, 0, 24, 0);
    cards->setSpacing(12);
    cards->addWidget(featureCard(QStringLiteral("waveform"), QStringLiteral("Voice-First Interface"),
                                 QStringLiteral("Talk to Wenu naturally to create tasks"), column));
    cards->addWidget(featureCard(QStringLiteral("clock.badge.checkmark"), QStringLiteral("Focus Sessions"),
                                 QStringLiteral("Track work time and stay focused"), column));
    cards->addWidget(featureCard(QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Cross-Platform Sync"),
                                 QStringLiteral("Sync seamlessly with Wenu on iPhone"), column));
    layout->addLayout(cards);
    layout->addSpacing(28);

    m_name = new GlassTextField(QStringLiteral("Your name"), Qt::Horizontal);
    m_name->editor()->setAccessibleName(QStringLiteral("Your name"));
    m_timezone = new GlassDropdown(std::optional<QVariant>(m_form.selectedTimezone()), timezoneOptions(),
                                   QStringLiteral("Timezone"), theme::accent());
    m_timezone->header()->setAccessibleName(QStringLiteral("Timezone"));
    // The picker's own resizing is the sign that its list is opening, and eventFilter() scrolls
    // along with it.
    m_timezone->installEventFilter(this);
    auto *fields = new QVBoxLayout;
    fields->setContentsMargins(24, 0, 24, 0);
    fields->setSpacing(16);
    fields->addWidget(fieldSection(QStringLiteral("What should we call you?"), m_name, column));
    fields->addWidget(fieldSection(QStringLiteral("Your timezone"), m_timezone, column));
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addSpacing(24);

    m_continue = new FilledButton(QStringLiteral("Continue"), theme::accent(), column);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(24, 0, 24, 32);
    buttonRow->addWidget(m_continue);
    layout->addLayout(buttonRow);

    connect(m_name, &GlassTextField::textChanged, this, [this](const QString &text) { m_form.setNameInput(text); });
    connect(m_timezone, &GlassDropdown::selectionChanged, this, [this](const std::optional<QVariant> &selection) {
        // An empty selection is not passed on, so clearing the picker in sync() cannot wipe the
        // zone held by the form.
        if (selection)
            m_form.setSelectedTimezone(selection->toString());
    });
    // The returned task is not kept: the coroutine runs to its first wait within the click and
    // carries on from there by itself.
    onClick(m_continue, [this] { m_form.submit(); });
    connect(&m_form, &WelcomeForm::changed, this, &WelcomePageView::sync);
    // Fills the controls from what the form already holds, since changed() may not come before the
    // page is first shown.
    sync();
}

bool WelcomePageView::eventFilter(QObject *watched, QEvent *event)
{
    // The list rolls open below the field: the page follows it until all its
    // rows show, once the scroll range has taken the new height.
    if (watched == m_timezone && event->type() == QEvent::Resize && m_timezone->isExpanded())
        QMetaObject::invokeMethod(
            this, [this] { m_scroll->ensureWidgetVisible(m_timezone, 0, 0); }, Qt::QueuedConnection);
    // The resize is only watched here; the base filter lets it go on to the picker.
    return QWidget::eventFilter(watched, event);
}

void WelcomePageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    sync();
}

void WelcomePageView::sync()
{
    // While the user types, the form already equals the field. Writing the text again would be
    // needless and could move the cursor.
    if (m_name->text() != m_form.nameInput())
        m_name->setText(m_form.nameInput());
    const QString zone = m_form.selectedTimezone();
    // The rows include the system's own zone, so that one counts as listed too. With a system zone
    // of Europe/Madrid there are 13 rows: a stored Asia/Tokyo is selected, while a stored
    // Europe/Rome is not found.
    const QList<TimezoneRow> rows = WelcomeForm::timezoneRows(WelcomeForm::systemZone());
    const bool listed =
        std::any_of(rows.cbegin(), rows.cend(), [&](const TimezoneRow &row) { return row.identifier == zone; });
    // A stored zone that no row offers leaves the picker without a choice.
    m_timezone->setSelection(listed ? std::optional<QVariant>(zone) : std::nullopt);
    m_continue->setEnabled(m_form.isContinueEnabled());
    m_continue->setBusy(m_form.isSaving());
    // The fill follows the name alone, not the enabled state. A blank name gives a disabled button
    // in the weaker accent; during a save the button is disabled and busy but keeps the full
    // accent.
    m_continue->setFill(m_form.canContinue() ? theme::accent() : theme::accent(0.5));
}

} // namespace wenu
