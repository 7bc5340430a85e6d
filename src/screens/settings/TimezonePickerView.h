#pragma once

#include "screens/settings/logic/TimezonePicker.h"

#include <QTimeZone>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace wenu {

class SettingsButton;
class TextLabel;

// The "Set Timezone" sheet: a preview clock and one chip per whole-hour
// offset. Save hands the zone to store to onSave; both buttons close it.
class TimezonePickerView : public QWidget
{
    Q_OBJECT

public:
    TimezonePickerView(const QTimeZone &current, Clock &clock, std::function<void(QTimeZone)> onSave,
                       std::function<void()> onClose, QWidget *parent = nullptr);

    const TimezonePicker &picker() const { return m_picker; }
    void select(int hours);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void centreSelectedChip();

    TimezonePicker m_picker;
    TextLabel *m_time;
    TextLabel *m_period;
    TextLabel *m_date;
    SettingsButton *m_offset;
    QScrollArea *m_strip;
    QList<SettingsButton *> m_chips;
};

} // namespace wenu
