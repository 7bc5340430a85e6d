/*
 * Shows the sheet for choosing a UTC offset. m_picker holds the choice; a chip's click goes
 * through select(), which changes the picker and calls refresh() to write its texts and selection
 * into the widgets, and a one-second repeat calls refresh() too, so that the clock runs. m_chips
 * follows the order of TimezonePicker::hourOffsets(), and refresh() and centreSelectedChip() rely
 * on that to match a chip with its offset. The zone is handed on only by Save.
 */
#include "screens/settings/TimezonePickerView.h"

#include "panel/controls/FocusRing.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"
#include "screens/settings/SettingsControls.h"
#include "screens/settings/SettingsLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wenu {

TimezonePickerView::TimezonePickerView(const QTimeZone &current, Clock &clock, std::function<void(QTimeZone)> onSave,
                                       std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_picker(current, clock)
{
    setAccessibleName(QStringLiteral("Set Timezone"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The texts stand 20 from the edges; their buttons reach out around them
    // by the room the focus ring needs.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20 - focusRingPadding, 16, 20 - focusRingPadding, 16);
    auto *cancel = new SettingsButton(
        {QStringLiteral("Cancel"), {}, theme::white(0.6), Qt::transparent, 13, 4, {}, focusRingPadding, 2});
    onClick(cancel, onClose);
    auto *save = new SettingsButton(
        {QStringLiteral("Save"), {}, theme::accent(), Qt::transparent, 13, 4, {}, focusRingPadding, 2});
    // The zone is copied out before onClose, so the value saved does not depend on the sheet after
    // closing. The owner sees the closing first, then the save.
    onClick(save, [this, onSave, onClose] {
        const QTimeZone zone = m_picker.zoneToSave();
        onClose();
        onSave(zone);
    });
    header->addWidget(cancel);
    header->addStretch();
    header->addWidget(new TextLabel(QStringLiteral("Set Timezone"), {15, QFont::DemiBold}, theme::white()));
    header->addStretch();
    header->addWidget(save);
    layout->addLayout(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(0, 24, 0, 24);
    body->setSpacing(20);
    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(4);
    timeRow->addStretch();
    m_time = new TextLabel(QString(), {48, QFont::Light}, theme::white());
    m_period = new TextLabel(QString(), {18, QFont::Medium}, theme::accent());
    // Both stand on one baseline, as texts of size 48 and 18 would otherwise not line up.
    timeRow->addWidget(m_time, 0, Qt::AlignBaseline);
    timeRow->addWidget(m_period, 0, Qt::AlignBaseline);
    timeRow->addStretch();
    body->addLayout(timeRow);
    m_date = new TextLabel(QString(), {15}, theme::white(0.6));
    m_date->setAlignment(Qt::AlignCenter);
    body->addWidget(m_date);
    m_offset = new SettingsButton({QString(), {}, theme::white(), theme::accent(0.3), 12, 16, {}, 14, 6});
    // Only a display in a button's shape: it has no click handler, so Tab passes it by.
    m_offset->setFocusPolicy(Qt::NoFocus);
    body->addWidget(m_offset, 0, Qt::AlignHCenter);

    m_strip = new QScrollArea;
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setFixedHeight(44);
    // Tab goes to its chips, which it scrolls into view; the strip is no stop of its own.
    m_strip->setFocusPolicy(Qt::NoFocus);
    m_strip->viewport()->setAutoFillBackground(false);
    auto *chips = new QWidget;
    chips->setAutoFillBackground(false);
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(16, 4, 16, 4);
    chipRow->setSpacing(8);
    for (const int hours : TimezonePicker::hourOffsets()) {
        auto *chip =
            new SettingsButton({utcOffsetText(hours), {}, theme::white(0.5), theme::white(0.1), 13, 18, {}, 14, 8});
        onClick(chip, [this, hours] { select(hours); });
        chipRow->addWidget(chip);
        m_chips << chip;
    }
    // QScrollArea wants the layout in place before setWidget, and takes ownership. Not being set
    // resizable, it leaves the chips their full width to scroll over.
    m_strip->setWidget(chips);
    // Set again, since setWidget turns the automatic background on.
    chips->setAutoFillBackground(false);
    // The selected chip stands in the middle as soon as the strip and its chips have their sizes.
    m_strip->viewport()->installEventFilter(this);
    chips->installEventFilter(this);
    body->addWidget(m_strip);
    body->addStretch();
    layout->addLayout(body, 1);

    clock.repeating(std::chrono::seconds(1), this, [this] { refresh(); });
    refresh();
}

void TimezonePickerView::select(int hours)
{
    m_picker.select(hours);
    refresh();
}

void TimezonePickerView::refresh()
{
    const ZoneClockTexts texts = m_picker.clockTexts();
    m_time->setText(texts.time);
    m_period->setText(texts.dayPeriod);
    m_date->setText(texts.longDate);
    SettingsButton::Look pill = m_offset->look();
    pill.title = m_picker.utcOffsetString();
    m_offset->setLook(pill);
    const QList<int> offsets = TimezonePicker::hourOffsets();
    // The constructor made one chip per offset in this order, so i addresses both lists.
    for (int i = 0; i < m_chips.size(); ++i) {
        const bool selected = offsets[i] == m_picker.selectedHourOffset();
        SettingsButton::Look look = m_chips[i]->look();
        look.color = selected ? theme::white() : theme::white(0.5);
        look.fill = selected ? theme::accent() : theme::white(0.1);
        m_chips[i]->setLook(look);
        // Tells in words what is otherwise shown by colour alone.
        m_chips[i]->setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    }
    centreSelectedChip();
}

void TimezonePickerView::centreSelectedChip()
{
    // An offset without a chip gives -1, and the strip stays where it is.
    const qsizetype index = TimezonePicker::hourOffsets().indexOf(m_picker.selectedHourOffset());
    if (index < 0)
        return;
    const SettingsButton *chip = m_chips[index];
    const int centre = chip->geometry().center().x();
    // A chip centred at 500 in a strip 300 wide scrolls to 350. The scroll bar limits the value to
    // its range, so one centred at 40 asks for -110 and gets 0: chips near the ends stay off the
    // middle.
    m_strip->horizontalScrollBar()->setValue(centre - m_strip->viewport()->width() / 2);
}

// The filter runs before the watched widget handles the event, when positions are still the old
// ones; the queued call comes later from the event loop. It is dropped if this view has gone by
// then.
bool TimezonePickerView::eventFilter(QObject *watched, QEvent *event)
{
    // After the strip has taken the new sizes into its scroll range.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &TimezonePickerView::centreSelectedChip, Qt::QueuedConnection);
    // Passes the event on, so that the widget still does its own layout.
    return QWidget::eventFilter(watched, event);
}

void TimezonePickerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::sheetFill());
    // The panel's own corners: the sheet covers the panel edge to edge.
    painter.drawRoundedRect(QRectF(rect()), theme::radius::card, theme::radius::card);
}

} // namespace wenu
