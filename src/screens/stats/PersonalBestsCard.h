#pragma once

#include "screens/stats/logic/StatsScreenData.h"

#include <QList>
#include <QWidget>

namespace wenu {

// "Personal Bests" on gold glass: a row per best with its title, an optional
// date or detail under it and the figure at the right, dividers between them.
class PersonalBestsCard : public QWidget
{
    Q_OBJECT
public:
    explicit PersonalBestsCard(QWidget *parent = nullptr);

    const QList<PersonalBestRow> &rows() const { return m_rows; }
    void setRows(const QList<PersonalBestRow> &rows);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // How wide a row's figure may be in a row inner wide whose title needs
    // titleWidth: the title shows whole where it can, the figure (a task's
    // name, perhaps) is cut short instead, down to a share it always keeps.
    static qreal valueRoom(qreal inner, qreal titleWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int rowHeight(const PersonalBestRow &row) const;

    QList<PersonalBestRow> m_rows;
};

} // namespace wenu
