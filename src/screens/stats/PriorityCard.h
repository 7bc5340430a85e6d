#pragma once

#include "panel/theme/Motion.h"
#include "screens/stats/logic/StatsScreenData.h"

#include <QList>
#include <QWidget>

namespace wenu {

class AnimatedValue;

// "Priority Distribution": for each priority a bar of the share done, the
// counts and the percentage. Each row's figures grow from 0 when the card first
// shows and move to new ones.
class PriorityCard : public QWidget
{
    Q_OBJECT
public:
    explicit PriorityCard(QWidget *parent = nullptr);

    void setRows(const QList<PriorityRowData> &rows);
    // A row's texts as they show now: "3/10" and "30%".
    QString countsShown(int row) const;
    QString shareShown(int row) const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Row
    {
        PriorityRowData data;
        AnimatedValue *completed;
        AnimatedValue *total;
        AnimatedValue *share;
    };
    void animateRow(Row &row, const PriorityRowData &data, const theme::Motion &motion);

    QList<Row> m_rows;
    bool m_hasAppeared = false;
};

} // namespace wenu
