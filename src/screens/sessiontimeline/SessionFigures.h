#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace wenu {

// Whole seconds with three unit texts, truncated toward zero: 3900 s with
// "h lost", "m lost", "s lost" is 1h 5m lost, 7200 s 2h lost, 45 s 45s lost.
QString formatCompactDurationWithUnits(qint64 seconds, const QString &hourUnit, const QString &minuteUnit,
                                       const QString &secondUnit);

// The figures of a session as its two cards show them.
struct SessionFigures
{
    QString duration;
    QString startedAt;
    QString endedAt;
    qsizetype tasks = 0;
    qsizetype distractions = 0;
    qsizetype milestones = 0;
    std::optional<QString> timeLost;

    bool operator==(const SessionFigures &) const = default;
};

// The rounded card behind a session's figures and timeline.
void paintSessionCard(QPainter &painter, const QRectF &rect);

// A session card around one widget, padding points inside its edge.
class SessionCard : public QWidget
{
    Q_OBJECT
public:
    SessionCard(QWidget *content, QWidget *parent = nullptr, int padding = 14);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The two cards of a session's figures: the duration with its start and end,
// and the counts of tasks, distractions with the time they cost, and
// milestones.
class SessionFiguresView : public QWidget
{
    Q_OBJECT
public:
    // How the time card names its two times, and the room between count lines.
    struct Captions
    {
        QString start;
        QString end;
        int labelWidth = 0;
        int countSpacing = 0;
    };
    static Captions summaryCaptions();
    static Captions detailCaptions();

    explicit SessionFiguresView(Captions captions, QWidget *parent = nullptr);

    void setFigures(const SessionFigures &figures);
    const SessionFigures &figures() const { return m_figures; }
    QSize sizeHint() const override;
    // The cards split whatever width they get and elide their texts; only the height is fixed.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Captions m_captions;
    SessionFigures m_figures;
};

} // namespace wenu
