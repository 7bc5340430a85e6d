#pragma once

#include "screens/worksession/SessionSummary.h"

#include <QScrollArea>

#include <functional>

namespace wenu {

class AnimatedValue;
class Clock;
class GlassTextField;
class SessionSource;
class SessionTimelineView;
class PlainButton;
class SessionFiguresView;

// The page that reviews the session that just ended: back, the session's
// name, the figures and the timeline. Figures follow the session live.
class SummaryPage : public QScrollArea
{
    Q_OBJECT
public:
    // source must outlive the page; onBack closes it.
    SummaryPage(SessionSource &source, std::function<void()> onBack, Clock &clock, QWidget *parent = nullptr);
    ~SummaryPage() override;

    GlassTextField *nameField() const { return m_name; }
    PlainButton *backButton() const { return m_back; }
    SessionFiguresView *figuresView() const { return m_figures; }
    SessionTimelineView *timelineView() const { return m_timeline; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void refreshName();

    SessionSource &m_source;
    std::function<void()> m_onBack;
    Clock &m_clock;
    SessionNameCommits m_commits;
    PlainButton *m_back;
    GlassTextField *m_name;
    SessionFiguresView *m_figures;
    SessionTimelineView *m_timeline;
    bool m_started = false;
};

} // namespace wenu
