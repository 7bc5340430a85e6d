#pragma once

#include "panel/controls/SymbolButton.h"

namespace wenu {

class AnimatedValue;

// The header's gear and bell: a 12-point symbol with, at its top trailing
// corner, either the pulsing update dot or a red count badge.
class HeaderIconButton : public SymbolButton
{
    Q_OBJECT
public:
    // The mark a button shows: a count (the bell) needs more room after the
    // symbol than the dot (the gear), whose room ends where its neighbour begins.
    enum class Mark { count, updateDot };

    explicit HeaderIconButton(const QString &symbolName, Mark mark = Mark::count, QWidget *parent = nullptr);

    bool showsUpdateDot() const { return m_updateDot; }
    void setUpdateDot(bool shown);
    // 0 hides the badge.
    int badgeCount() const { return m_count; }
    void setBadgeCount(int count);
    bool isPulsing() const { return m_pulseStarted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updatePadding();

    Mark m_mark;
    bool m_updateDot = false;
    bool m_pulseStarted = false;
    int m_count = 0;
    AnimatedValue *m_pulse;
};

} // namespace wenu
