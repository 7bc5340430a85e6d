#include "screens/worksession/SummaryPage.h"

#include "base/Clock.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/PlainButton.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/worksession/SessionSource.h"
#include "screens/worksession/SessionTimeline.h"
#include "screens/worksession/SessionTimelineView.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wenu {

using namespace std::chrono_literals;

namespace {

constexpr int cardPadding = 12;
constexpr int cardSpacing = 10;
constexpr double cardRadius = 12;
constexpr int fadeHeight = 40;

void paintCard(QPainter &painter, const QRectF &rect)
{
    painter.setPen(QPen(theme::white(0.1), 1));
    painter.setBrush(theme::white(0.06));
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
}

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The round-cornered back button with its chevron.
class BackButton : public PlainButton
{
public:
    explicit BackButton(QWidget *parent)
        : PlainButton(parent)
    {
        setAccessibleName(QStringLiteral("Back"));
        setFixedSize(33, 33);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::white(isHovering() || hasFocus() ? 0.15 : 0.1));
        painter.drawRoundedRect(rect(), 10, 10);
        paintSymbol(painter, QStringLiteral("chevron.left"), QRectF(rect()).adjusted(10, 10, -10, -10), Qt::white,
                    QFont::DemiBold);
    }
};

// A card around the timeline.
class TimelineCard : public QWidget
{
public:
    TimelineCard(QWidget *content, QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(14, 14, 14, 14);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCard(painter, rect());
    }
};

struct CountLine
{
    QString count;
    QColor color;
    QString label;
};

} // namespace

SummaryFiguresView::SummaryFiguresView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SummaryFiguresView::setFigures(const SummaryFigures &figures)
{
    if (figures == m_figures)
        return;
    const bool resized = figures.timeLost.has_value() != m_figures.timeLost.has_value();
    m_figures = figures;
    setAccessibleName(QStringLiteral("Duration %1, started at %2, ended at %3")
                          .arg(figures.duration, figures.startedAt, figures.endedAt));
    setAccessibleDescription(
        QStringLiteral("%1 tasks, %2 distractions%3, %4 milestones")
            .arg(figures.tasks)
            .arg(figures.distractions)
            .arg(figures.timeLost ? QStringLiteral(" (") + *figures.timeLost + QStringLiteral(")") : QString())
            .arg(figures.milestones));
    if (resized)
        updateGeometry();
    update();
}

QSize SummaryFiguresView::sizeHint() const
{
    const double timeCard = QFontMetricsF(theme::font(11, QFont::Medium)).height() + 6
        + QFontMetricsF(theme::font(24, QFont::Bold)).height() + 6 + 2 * QFontMetricsF(theme::font(10)).height() + 3;
    const double countLine = QFontMetricsF(theme::font(16, QFont::Bold)).height();
    double countsCard = 3 * countLine + 2 * 10;
    if (m_figures.timeLost)
        countsCard += QFontMetricsF(theme::font(9, QFont::Medium)).height() / 2 + 4;
    return {288, int(std::ceil(std::max(timeCard, countsCard))) + 2 * cardPadding};
}

void SummaryFiguresView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double cardWidth = (width() - cardSpacing) / 2.0;
    const QRectF timeCard(0, 0, cardWidth, height());
    const QRectF countsCard(cardWidth + cardSpacing, 0, cardWidth, height());
    paintCard(painter, timeCard);
    paintCard(painter, countsCard);

    // The time card.
    QRectF inner = timeCard.adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    double y = inner.top();
    auto line = [&painter, &inner, &y](const QString &text, const QFont &font, const QColor &color, double left = 0,
                                       double width = -1) {
        const double height = QFontMetricsF(font).height();
        painter.setFont(font);
        painter.setPen(color);
        const QRectF box(inner.left() + left, y, width < 0 ? inner.width() - left : width, height);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
        return height;
    };
    y += line(QStringLiteral("Duration"), theme::font(11, QFont::Medium), theme::white(0.6)) + 6;
    y += line(m_figures.duration, theme::font(24, QFont::Bold), Qt::white) + 6;
    for (const auto &[caption, value] : {std::pair{QStringLiteral("Started at"), m_figures.startedAt},
                                         std::pair{QStringLiteral("Ended at"), m_figures.endedAt}}) {
        line(caption, theme::font(10), theme::white(0.4), 0, 62);
        y += line(value, theme::font(10, QFont::DemiBold), theme::white(0.7), 62) + 3;
    }

    // The counts card.
    inner = countsCard.adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    const QFont countFont = theme::font(16, QFont::Bold);
    const QFontMetricsF countMetrics(countFont);
    const double lineHeight = countMetrics.height();
    const QList<CountLine> counts = {
        {QString::number(m_figures.tasks), theme::systemGreen(), QStringLiteral("tasks")},
        {QString::number(m_figures.distractions), theme::systemRed(), QStringLiteral("distractions")},
        {QString::number(m_figures.milestones), theme::systemYellow(), QStringLiteral("milestones")},
    };
    y = inner.top();
    for (int i = 0; i < counts.size(); ++i) {
        const CountLine &count = counts.at(i);
        const double countWidth = countMetrics.horizontalAdvance(count.count);
        const bool withLoss = i == 1 && m_figures.timeLost;
        const double lossHeight = withLoss ? QFontMetricsF(theme::font(9, QFont::Medium)).height() : 0;
        const double rowHeight =
            std::max(lineHeight, QFontMetricsF(theme::font(12, QFont::Medium)).height() + lossHeight);
        painter.setFont(countFont);
        painter.setPen(count.color);
        painter.drawText(QRectF(inner.left(), y, countWidth + 1, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         count.count);
        const double left = inner.left() + countWidth + 6;
        const QRectF captionBox(left, y, inner.right() - left, rowHeight);
        painter.setFont(theme::font(12, QFont::Medium));
        painter.setPen(theme::white(0.6));
        if (!withLoss) {
            painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignVCenter, count.label);
        } else {
            const double captionHeight = QFontMetricsF(theme::font(12, QFont::Medium)).height();
            const double top = captionBox.center().y() - (captionHeight + lossHeight) / 2;
            painter.drawText(QRectF(left, top, captionBox.width(), captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             count.label);
            painter.setFont(theme::font(9, QFont::Medium));
            painter.setPen(theme::systemRed(0.7));
            painter.drawText(QRectF(left, top + captionHeight, captionBox.width(), lossHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, *m_figures.timeLost);
        }
        y += rowHeight + 10;
    }
}

SummaryPage::SummaryPage(SessionSource &source, std::function<void()> onBack, Clock &clock, QWidget *parent)
    : QScrollArea(parent)
    , m_source(source)
    , m_onBack(std::move(onBack))
    , m_clock(clock)
    , m_commits(source)
    , m_back(new BackButton(nullptr))
    , m_name(new GlassTextField(QStringLiteral("Give this session a name..."), Qt::Horizontal))
    , m_figures(new SummaryFiguresView)
    , m_timeline(new SessionTimelineView)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    header->addWidget(label(QStringLiteral("Session Complete"), theme::font(18, QFont::DemiBold), Qt::white, content));
    header->addStretch(1);
    column->addLayout(header);

    auto *nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(8);
    QLabel *nameLabel =
        label(QStringLiteral("Session Name"), theme::font(12, QFont::Medium), theme::white(0.7), content);
    nameBlock->addWidget(nameLabel);
    nameBlock->addWidget(m_name);
    m_name->editor()->setAccessibleName(QStringLiteral("Session Name"));
    nameLabel->setBuddy(m_name->editor());
    column->addLayout(nameBlock);

    column->addWidget(m_figures);
    column->addWidget(new TimelineCard(m_timeline, content));
    column->addStretch(1);
    column->addSpacing(60);
    setWidget(content);
    setTabOrder(m_back, m_name->editor());

    // The bottom of the visible area fades out.
    auto *fade = new QGraphicsOpacityEffect(viewport());
    fade->setOpacity(1.0);
    viewport()->setGraphicsEffect(fade);

    connect(m_back, &QAbstractButton::clicked, this, [this] { m_commits.goBack(m_onBack); });
    auto *line = qobject_cast<QLineEdit *>(m_name->editor());
    connect(m_name, &GlassTextField::textChanged, this, [this](const QString &text) {
        if (text != m_source.workSessionName())
            m_source.setWorkSessionName(text);
    });
    if (line) {
        connect(line, &QLineEdit::returnPressed, this, [this] { m_commits.commit(); });
        // Leaving the field keeps what was typed: focus loss stores a changed name.
        connect(line, &QLineEdit::editingFinished, this, [this] { m_commits.commitIfChanged(); });
    }
    for (auto signal :
         {&SessionSource::elapsedChanged, &SessionSource::sessionChanged, &SessionSource::completedTasksChanged,
          &SessionSource::distractionsChanged, &SessionSource::notificationsChanged})
        connect(&source, signal, this, &SummaryPage::refresh);
    connect(&source, &SessionSource::sessionChanged, this, &SummaryPage::refreshName);
    refreshName();
    refresh();
}

void SummaryPage::refreshName()
{
    if (m_name->text() != m_source.workSessionName())
        m_name->setText(m_source.workSessionName());
}

void SummaryPage::refresh()
{
    m_figures->setFigures(summaryFigures(m_source, m_clock.now()));
    m_timeline->setSession(m_source.elapsed(),
                           timelineEvents(m_source.elapsed(), m_source.notifications(), m_source.distractions(),
                                          m_source.completedTasks()));
}

void SummaryPage::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (std::exchange(m_started, true))
        return;
    m_clock.singleShot(200ms, this, [this] { m_timeline->start(); });
}

void SummaryPage::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(viewport()->graphicsEffect())) {
        QLinearGradient mask(0, 0, 0, viewport()->height());
        const double solid = viewport()->height() > fadeHeight ? 1.0 - double(fadeHeight) / viewport()->height() : 0;
        mask.setColorAt(0, Qt::black);
        mask.setColorAt(solid, Qt::black);
        mask.setColorAt(1, Qt::transparent);
        fade->setOpacityMask(mask);
    }
}

} // namespace wenu
