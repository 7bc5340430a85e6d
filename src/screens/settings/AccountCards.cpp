/*
 * Builds the contents of two settings cards and fills them from the AccountSettings they share
 * with the page. Each constructor creates all widgets once, with a loading row and a loaded part
 * in one layout, and refresh() then only sets texts and visibility. Clicks and typing go to the
 * AccountSettings object or to a callback and change no widget here directly, so the owner has to
 * call refresh() whenever that object changes.
 */
#include "screens/settings/AccountCards.h"

#include "panel/controls/ElidedLabel.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/SymbolMark.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"
#include "screens/settings/CardRows.h"
#include "screens/settings/SettingsControls.h"
#include "screens/settings/SettingsLook.h"
#include "screens/settings/logic/AccountSettings.h"
#include "screens/settings/logic/ZoneClock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wenu {

namespace {

QVBoxLayout *column(QWidget *widget, int spacing)
{
    // Passing the widget installs the layout on it, and the widget then owns the layout.
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

AccountCardContent::AccountCardContent(AccountSettings &page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_loading(loadingRow())
    , m_loaded(new QWidget)
{
    auto *outer = column(this, 0);
    // Both parts are created without a parent; adding them to the layout makes them children of
    // this widget. refresh() shows one of the two.
    outer->addWidget(m_loading);
    outer->addWidget(m_loaded);
    auto *layout = column(m_loaded, 10);

    auto *edit =
        new SettingsButton({QStringLiteral("Edit"), {}, theme::accent(), theme::accent(0.15), 11, 5, {}, 10, 5});
    // Only switches the state in m_page; the view row gives way to the edit row at the next
    // refresh().
    onClick(edit, [this] { m_page.beginEditingDisplayName(); });
    // captionRow() gets the address of m_name, and refresh() writes through that pointer, so the
    // row has to be built before refresh() runs.
    m_viewRow = captionRow(QStringLiteral("person.fill"), theme::white(0.6), QStringLiteral("Display Name"), &m_name,
                           12, nullptr, edit);
    edit->setAccessibleName(QStringLiteral("Edit display name"));
    layout->addWidget(m_viewRow);

    // Built at once and merely hidden while no name is being edited, so refresh() can use the
    // field and its buttons at any time.
    m_editRow = new QWidget;
    auto *editLayout = new QVBoxLayout(m_editRow);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->setSpacing(6);
    editLayout->addWidget(new TextLabel(QStringLiteral("Display Name"), theme::text::footnote, theme::white(0.5)));
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(8);
    m_field = new GlassTextField(QStringLiteral("Enter name"), Qt::Horizontal);
    m_field->setAccessibleName(QStringLiteral("Display Name"));
    m_field->editor()->setAccessibleName(QStringLiteral("Display Name"));
    // Keeps the edited text in m_page with every change, where canSaveDisplayName() and
    // saveDisplayName() are asked for later without passing the text.
    connect(m_field, &GlassTextField::textChanged, this,
            [this](const QString &text) { m_page.setEditingDisplayName(text); });
    fieldRow->addWidget(m_field, 1);
    m_save = new SettingsButton(
        {QStringLiteral("Save"), QStringLiteral("checkmark"), theme::systemGreen(), theme::systemGreen(0.15), 10, 4});
    onClick(m_save, [this] { m_page.saveDisplayName(); });
    m_cancel = new SettingsButton(
        {QStringLiteral("Cancel"), QStringLiteral("xmark"), theme::white(0.6), theme::white(0.1), 10, 4});
    onClick(m_cancel, [this] { m_page.cancelEditingDisplayName(); });
    m_saving = new TextLabel(QStringLiteral("Saving..."), theme::text::footnote, theme::white(0.6));
    fieldRow->addWidget(m_save);
    fieldRow->addWidget(m_cancel);
    fieldRow->addWidget(m_saving);
    editLayout->addLayout(fieldRow);
    layout->addWidget(m_editRow);

    m_saved = new SettingsBanner;
    // The banner's content never changes, so it is set once here and refresh() only shows or hides
    // it.
    m_saved->show(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Display name saved!"), theme::systemGreen());
    layout->addWidget(m_saved);
    layout->addWidget(cardDivider());
    layout->addWidget(
        captionRow(QStringLiteral("envelope.fill"), theme::white(0.6), QStringLiteral("Email"), &m_email));
    m_email->setTextInteractionFlags(Qt::NoTextInteraction);
    // Cutting in the middle keeps both the beginning of the address and the end of its domain
    // readable.
    m_email->setElideMode(Qt::ElideMiddle);
    layout->addWidget(cardDivider());
    layout->addWidget(captionRow(QStringLiteral("key.fill"), theme::white(0.6), QStringLiteral("Sign-in Method"),
                                 &m_provider, 12, &m_providerIcon));
    // Comes last because it uses every widget pointer set above.
    refresh();
}

void AccountCardContent::refresh()
{
    const bool loading = m_page.isLoadingUserInfo();
    m_loading->setVisible(loading);
    m_loaded->setVisible(!loading);
    const bool editing = m_page.isEditingDisplayName();
    m_viewRow->setVisible(!editing);
    m_editRow->setVisible(editing);
    m_name->setFullText(m_page.displayNameText());
    // While the user types, textChanged has already brought the text to m_page, so both are equal
    // and the field is left alone. Writing it back on each refresh could move the cursor and send
    // textChanged again. They differ when m_page sets the text itself, as when an edit begins with
    // the current name.
    if (m_field->text() != m_page.editingDisplayName())
        m_field->setText(m_page.editingDisplayName());
    // While saving, the "Saving..." text takes the place of both buttons, so the save can be
    // neither repeated nor cancelled from here.
    const bool saving = m_page.isSavingDisplayName();
    m_save->setVisible(!saving);
    m_cancel->setVisible(!saving);
    m_saving->setVisible(saving);
    m_save->setEnabled(m_page.canSaveDisplayName());
    m_saved->setVisible(m_page.showDisplayNameSaveSuccess());
    m_email->setFullText(m_page.emailText());
    m_providerIcon->setSymbol(m_page.authProviderIcon(), theme::white(0.6));
    m_provider->setText(m_page.authProviderDisplayName());
}

TimezoneCardContent::TimezoneCardContent(AccountSettings &page, std::function<void()> openPicker, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_loading(loadingRow())
    , m_loaded(new QWidget)
{
    auto *outer = column(this, 0);
    outer->addWidget(m_loading);
    outer->addWidget(m_loaded);
    auto *layout = column(m_loaded, 12);

    auto *clockRow = new QHBoxLayout;
    clockRow->setSpacing(12);
    auto *clockTexts = new QVBoxLayout;
    clockTexts->setSpacing(2);
    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(3);
    // The time, period and date start out empty; the refresh() at the end of the constructor fills
    // them.
    m_time = new TextLabel(QString(), {24, QFont::Light}, theme::white());
    m_period = new TextLabel(QString(), {10, QFont::Medium}, theme::accent());
    // The two labels differ in size, 24 against 10, and so are aligned by their baselines.
    timeRow->addWidget(m_time, 0, Qt::AlignBaseline);
    timeRow->addWidget(m_period, 0, Qt::AlignBaseline);
    timeRow->addStretch();
    clockTexts->addLayout(timeRow);
    m_date = new TextLabel(QString(), theme::text::caption, theme::white(0.5));
    clockTexts->addWidget(m_date);
    clockRow->addLayout(clockTexts, 1);
    m_offset = new SettingsButton({QString(), {}, theme::white(), theme::accent(0.3), 10, 12, {}, 8, 4});
    // A button only for its pill look: it gets no click handler and is kept out of the Tab order.
    m_offset->setFocusPolicy(Qt::NoFocus);
    clockRow->addWidget(m_offset);
    layout->addLayout(clockRow);
    layout->addWidget(cardDivider());

    auto *change = new SettingsButton({QStringLiteral("Change"), {}, theme::accent(), theme::accent(0.15), 11, 6});
    change->setAccessibleName(QStringLiteral("Change timezone"));
    // The card doesn't know the picker; it hands the callback on to the button, after which
    // openPicker must not be used again.
    onClick(change, std::move(openPicker));
    layout->addWidget(captionRow(QStringLiteral("globe"), theme::white(0.5), QStringLiteral("Current"), &m_city, 11,
                                 nullptr, change));
    m_city->setElideMode(Qt::ElideMiddle);
    m_banner = new SettingsBanner;
    layout->addWidget(m_banner);
    refresh();
}

void TimezoneCardContent::refresh()
{
    const bool loading = m_page.isLoadingTimezone();
    m_loading->setVisible(loading);
    m_loaded->setVisible(!loading);
    // The time comes from m_page and not from the system, so the clock shown moves on only when
    // refresh() is called.
    const ZoneClockTexts texts = zoneClockTexts(m_page.currentTime(), m_page.selectedTimezone());
    m_time->setText(texts.time);
    m_period->setText(texts.dayPeriod);
    m_date->setText(texts.shortDate);
    // Works on a copy of the look, so colours and padding stay as built. The comparison spares
    // setLook() on the many refreshes in which the offset is the same.
    SettingsButton::Look pill = m_offset->look();
    pill.title = m_page.utcOffsetString();
    if (pill.title != m_offset->look().title)
        m_offset->setLook(pill);
    m_city->setFullText(m_page.cityName());
    // An error goes before a success, so if both are set the error is shown. With neither, the
    // banner is hidden.
    if (m_page.timezoneSaveError()) {
        m_banner->show(QStringLiteral("exclamationmark.triangle.fill"), *m_page.timezoneSaveError(),
                       settingslook::distractionRed());
        m_banner->setVisible(true);
    } else if (m_page.showSaveSuccess()) {
        m_banner->show(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Timezone saved!"),
                       theme::systemGreen());
        m_banner->setVisible(true);
    } else {
        m_banner->setVisible(false);
    }
}

} // namespace wenu
