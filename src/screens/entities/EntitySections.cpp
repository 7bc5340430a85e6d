/*
 * Builds the scrolling bodies of the projects, habits and notes sections out of card lists, a
 * centred hint and, for projects, a toggle for the done group. New data or a changed flag is
 * stored first, and then a sync step works out from it which parts are visible. Projects ask for a
 * load at every showing, while the habit and note lists remember whether they have asked and
 * whether an answer came. The functions at the end turn habits and notes into cards.
 */
#include "screens/entities/EntitySections.h"

#include "panel/controls/PlainButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/entities/EntityDrawer.h"
#include "screens/entities/EntityForms.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace wenu {

// "Completed (n)" with a chevron that points down while the group is open.
class GroupToggle : public PlainButton
{
public:
    explicit GroupToggle(QWidget *parent = nullptr)
        : PlainButton(parent)
    {
        // Tab reaches the toggle, but a mouse click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        setFont(theme::font(12, QFont::Medium));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void setState(int count, bool open)
    {
        setText(QStringLiteral("Completed (%1)").arg(count));
        setAccessibleName(text());
        m_open = open;
        // The width depends on the count, so going from 9 to 10 needs a new layout as well as a
        // repaint.
        updateGeometry();
        update();
    }
    bool isOpen() const { return m_open; }
    QSize sizeHint() const override
    {
        // The 16 on the left holds the 10 wide chevron and its gap, and the 8 is space above the
        // text; paintEvent uses the same numbers, so change them together.
        const QFontMetrics metrics(font());
        return QSize(16 + metrics.horizontalAdvance(text()) + 4, 8 + metrics.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor color = theme::white(0.6);
        // Centres the chevron on the text below the top space: at height 24 the middle is 16 and
        // the chevron spans 11 to 21.
        const qreal middle = 8 + (height() - 8) / 2.0;
        paintSymbol(painter, m_open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                    QRectF(0, middle - 5, 10, 10), color, QFont::DemiBold);
        painter.setFont(font());
        painter.setPen(color);
        painter.drawText(QRect(16, 8, width() - 16, height() - 8), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    bool m_open = false;
};

namespace {

TextLabel *hintLabel(const QString &text)
{
    auto *label = new TextLabel(text, theme::text::body, theme::white(0.6));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(0, 20, 0, 20);
    return label;
}

QList<EntityCard> projectCards(const QList<Project> &projects, bool done)
{
    QList<EntityCard> cards;
    for (const Project &project : projects)
        cards.append({project.id, project.name, project.description.value_or(QString()), done});
    return cards;
}

} // namespace

// The children are created without a parent; adding them to the column's layout makes them this
// widget's. The card callbacks read m_actions at the time of the tap.
ProjectsSectionView::ProjectsSectionView(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_hint(hintLabel(QStringLiteral("No projects yet. Tap + to add one.")))
    , m_active(new EntityCardList(10, [this](const QString &id) { m_actions.open(id); }))
    , m_toggle(new GroupToggle)
    , m_completed(new EntityCardList(8, [this](const QString &id) { m_actions.open(id); }))
{
    m_active->setAccessibleName(QStringLiteral("Projects"));
    m_completed->setAccessibleName(QStringLiteral("Completed projects"));
    onClick(m_toggle, [this] { toggleCompleted(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(12);
    column->addWidget(m_hint);
    column->addWidget(m_active);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    column->addWidget(m_completed);
    sync();
}

void ProjectsSectionView::setProjects(const QList<Project> &projects)
{
    m_projects = projects;
    sync();
}

QAbstractButton *ProjectsSectionView::completedToggle() const
{
    return m_toggle;
}

void ProjectsSectionView::toggleCompleted()
{
    m_showingCompleted = !m_showingCompleted;
    sync();
}

// Whether the group is open is kept apart from the data, so a reload does not close it. With two
// active and three done projects and the group closed, two cards and "Completed (3)" show.
void ProjectsSectionView::sync()
{
    const QList<Project> active = activeProjects(m_projects);
    const QList<Project> done = completedProjects(m_projects);
    const bool none = active.isEmpty() && done.isEmpty();
    m_hint->setVisible(none);
    m_active->setCards(projectCards(active, false));
    m_active->setVisible(!none && !active.isEmpty());
    m_toggle->setVisible(!done.isEmpty());
    m_toggle->setState(int(done.size()), m_showingCompleted);
    m_completed->setCards(projectCards(done, true));
    m_completed->setVisible(!done.isEmpty() && m_showingCompleted);
}

void ProjectsSectionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Calling an empty std::function would throw, so a section without a load action skips it.
    if (m_actions.load)
        m_actions.load();
}

EntityListSection::EntityListSection(const QString &emptyHint, std::function<void(const QString &key)> open,
                                     QWidget *parent)
    : QWidget(parent)
    , m_hint(hintLabel(emptyHint))
    , m_cards(new EntityCardList(10, std::move(open)))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(12);
    column->addWidget(m_hint);
    column->addWidget(m_cards);
    // Both start hidden, since before the first cards or answer neither would be true.
    m_hint->hide();
    m_cards->hide();
}

void EntityListSection::setCards(const QList<EntityCard> &cards)
{
    m_cards->setCards(cards);
    sync();
}

void EntityListSection::markLoaded()
{
    m_loaded = true;
    sync();
}

void EntityListSection::markLoadFailed()
{
    // After one good load a later failure changes nothing, and the known list stays. Before that,
    // clearing the flag lets the next showing ask again.
    if (!m_loaded)
        m_askedToLoad = false;
}

void EntityListSection::sync()
{
    const bool empty = m_cards->cards().isEmpty();
    m_cards->setVisible(!empty);
    m_hint->setVisible(empty && m_loaded);
}

void EntityListSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_askedToLoad)
        return;
    // Set before the signal, so hiding and showing the section during a running load does not
    // start a second one.
    m_askedToLoad = true;
    Q_EMIT loadRequested();
}

// The second line of a card is the description or, without one, the day letters: days 1, 3 and 5
// give "M W F". value() yields an empty string for a day outside 0 to 6 instead of failing. An
// inactive habit sets the same flag as a done project.
QList<EntityCard> habitCards(const QList<Habit> &habits)
{
    static const QStringList letters{"S", "M", "T", "W", "T", "F", "S"};
    QList<EntityCard> cards;
    for (const Habit &habit : habits) {
        QString detail = habit.description.value_or(QString());
        if (detail.isEmpty()) {
            QStringList days;
            for (const qint64 day : habit.consistencyDays)
                days << letters.value(int(day));
            detail = days.join(u' ');
        }
        cards.append({habit.id, habit.name, detail, !habit.active});
    }
    return cards;
}

// The second line is the first non-empty line of the body: "\n\nMilk\nEggs" gives "Milk". Empty
// lines are skipped, but a line of spaces counts.
QList<EntityCard> noteCards(const QList<Note> &notes)
{
    QList<EntityCard> cards;
    for (const Note &note : notes)
        cards.append({note.id, note.title.isEmpty() ? QStringLiteral("Untitled") : note.title,
                      note.body.section(u'\n', 0, 0, QString::SectionSkipEmpty), false});
    return cards;
}

} // namespace wenu
