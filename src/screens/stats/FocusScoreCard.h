#pragma once

#include "screens/stats/logic/StatsScreenData.h"

#include <QWidget>

namespace wenu {

class AnimatedValue;

// "Focus Score": the share of the period's work time not lost to distractions,
// as a figure and a bar in green, orange or red, over the focused and the
// distracted time. The score grows from 0 when the card first shows.
class FocusScoreCard : public QWidget
{
    Q_OBJECT
public:
    explicit FocusScoreCard(QWidget *parent = nullptr);

    void setData(const FocusScoreData &data);
    qreal scoreShown() const;
    QColor scoreColor() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FocusScoreData m_data;
    AnimatedValue *m_score;
    bool m_hasAppeared = false;
};

} // namespace wenu
