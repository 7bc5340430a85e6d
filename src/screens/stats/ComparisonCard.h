#pragma once

#include "screens/stats/logic/StatsScreenData.h"

#include <QWidget>

namespace wenu {

class AnimatedValue;

// A figure of the period with its change against the period before: its
// symbol and title, the figure, and an arrow with the change or a dash. The
// figure rises from 0 when the card first shows and moves from the old figure
// to a new one.
class ComparisonCard : public QWidget
{
    Q_OBJECT
public:
    explicit ComparisonCard(QWidget *parent = nullptr);

    const ComparisonCardData &data() const { return m_data; }
    void setData(const ComparisonCardData &data);
    // The figure as it shows now, mid-animation included.
    QString valueText() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ComparisonCardData m_data;
    AnimatedValue *m_value;
    bool m_hasAppeared = false;
};

} // namespace wenu
