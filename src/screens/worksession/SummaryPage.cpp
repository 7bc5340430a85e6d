/*
 * Shows a finished session as one scrolling column: a Back button, an editable name, the figures
 * and the timeline. The constructor builds the column and links it to the source both ways: typing
 * writes the name there and Return commits it, while the source's signals bring name, figures and
 * timeline up to date. Back resets the session through SessionNameCommits and then calls the
 * callback. The timeline's entrance starts once, a delay after the page is first shown.
 */
#include "screens/worksession/SummaryPage.h"

#include "base/Clock.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/PlainButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/controls/TileButton.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/sessiontimeline/SessionFigures.h"
#include "screens/sessiontimeline/SessionTimeline.h"
#include "screens/sessiontimeline/SessionTimelineView.h"
#include "screens/worksession/SessionSource.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wenu {

using namespace std::chrono_literals;

namespace {

constexpr int fadeHeight = 40;

} // namespace

// The source and the clock are kept as references and must outlive the page. The button, name
// field and figures are created without a parent; they come under the content widget through its
// layouts.
SummaryPage::SummaryPage(SessionSource &source, std::function<void()> onBack, Clock &clock, QWidget *parent)
    : QScrollArea(parent)
    , m_source(source)
    , m_onBack(std::move(onBack))
    , m_clock(clock)
    , m_commits(source)
    , m_back(new TileButton(QStringLiteral("chevron.left"), QStringLiteral("Back"), 33))
    , m_name(new GlassTextField(QStringLiteral("Give this session a name..."), Qt::Horizontal))
    , m_figures(new SessionFiguresView(SessionFiguresView::summaryCaptions()))
    , m_timeline(new SessionTimelineView)
{
    m_back->setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // The page is no control of its own: Tab goes straight to what it holds.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content takes the viewport's width, so the column needs no sideways scrolling.
    setWidgetResizable(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->setContentsMargins(0, 0, 0, 8);
    header->addWidget(m_back);
    header->addWidget(new TextLabel(QStringLiteral("Session Complete"), theme::text::title, Qt::white, content));
    header->addStretch(1);
    column->addLayout(header);

    auto *nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(8);
    QLabel *nameLabel =
        new TextLabel(QStringLiteral("Session Name"), theme::text::fieldLabel, theme::white(0.7), content);
    nameBlock->addWidget(nameLabel);
    nameBlock->addWidget(m_name);
    m_name->editor()->setAccessibleName(QStringLiteral("Session Name"));
    nameLabel->setBuddy(m_name->editor());
    column->addLayout(nameBlock);

    column->addWidget(m_figures);
    column->addWidget(new SessionCard(m_timeline, content));
    column->addStretch(1);
    // With the bottom margin this leaves 80 points below the last card, more than the 40 that
    // fade, so at the end of the scroll the card stands clear of the fade.
    column->addSpacing(60);
    setWidget(content);
    // Qt links the tab order only within one window, so this follows setWidget(), which brings
    // both under the page.
    setTabOrder(m_back, m_name->editor());

    // The bottom of the visible area fades out.
    auto *fade = new QGraphicsOpacityEffect(viewport());
    // Full opacity overall; the fading comes from the mask that resizeEvent() sets for the
    // viewport's height.
    fade->setOpacity(1.0);
    viewport()->setGraphicsEffect(fade);

    connect(m_back, &QAbstractButton::clicked, this, [this] { m_commits.goBack(m_onBack); });
    auto *line = qobject_cast<QLineEdit *>(m_name->editor());
    connect(m_name, &GlassTextField::textChanged, this, [this](const QString &text) {
        // Text that refreshName() has just put in equals the source's and stops here, which keeps
        // field and source from setting each other in a loop.
        if (text != m_source.workSessionName())
            m_source.setWorkSessionName(text);
    });
    // The cast gives null if the editor is not a single-line one, and Return then has no
    // connection.
    if (line)
        connect(line, &QLineEdit::returnPressed, this, [this] { m_commits.commit(); });
    for (auto signal :
         {&SessionSource::elapsedChanged, &SessionSource::sessionChanged, &SessionSource::completedTasksChanged,
          &SessionSource::distractionsChanged, &SessionSource::notificationsChanged})
        connect(&source, signal, this, &SummaryPage::refresh);
    connect(&source, &SessionSource::sessionChanged, this, &SummaryPage::refreshName);
    // The signals tell only of later changes, so the first contents are read here.
    refreshName();
    refresh();
}

SummaryPage::~SummaryPage()
{
    // The content goes while the page is whole: the field it holds may still
    // have the focus, and losing it emits signals that reach this page.
    delete takeWidget();
}

void SummaryPage::refreshName()
{
    // Setting a line edit's text moves its cursor to the end. Equal text is left alone so that
    // typing in the middle of the name is not disturbed.
    if (m_name->text() != m_source.workSessionName())
        m_name->setText(m_source.workSessionName());
}

void SummaryPage::refresh()
{
    // The current time stands in for a start or end the session lacks, so the figures depend on
    // when this runs.
    m_figures->setFigures(summaryFigures(m_source, m_clock.now()));
    m_timeline->setSession(m_source.elapsed(),
                           timelineEvents(m_source.elapsed(), m_source.notifications(), m_source.distractions(),
                                          m_source.completedTasks()));
}

void SummaryPage::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // exchange() returns the old value and sets true: the first show goes on, and each later one
    // returns here.
    if (std::exchange(m_started, true))
        return;
    m_clock.singleShot(theme::motion::timelineEntranceDelay, this, [this] { m_timeline->start(); });
}

void SummaryPage::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(viewport()->graphicsEffect())) {
        QLinearGradient mask(0, 0, 0, viewport()->height());
        // The share of the height that stays opaque: at 400 it is 0.9, so the last 40 points fade.
        // A viewport of 40 or less fades from its top, and the check also keeps a height of 0 from
        // being a divisor.
        const double solid = viewport()->height() > fadeHeight ? 1.0 - double(fadeHeight) / viewport()->height() : 0;
        mask.setColorAt(0, Qt::black);
        mask.setColorAt(solid, Qt::black);
        mask.setColorAt(1, Qt::transparent);
        fade->setOpacityMask(mask);
    }
}

} // namespace wenu
