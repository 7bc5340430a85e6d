/*
 * Builds each screen but the footer as a GlassPlaceholder card, the work-session pill inside a
 * layer of its own. Text is read from the ContentView when a card is built; only the full panel
 * and the chat connect to a signal that replaces their lines later. Buttons call back into the
 * view or its panel column, drawer column or chat. Those callbacks capture the view by reference,
 * so it has to outlive the cards.
 */
#include "panel/placeholders/PlaceholderScreenFactory.h"

#include "panel/format/DurationText.h"
#include "panel/placeholders/GlassPlaceholder.h"
#include "panel/placeholders/PlaceholderFooter.h"
#include "panel/ports/InsightsFeed.h"
#include "panel/ports/OnboardingStatus.h"
#include "panel/ports/UpdateStatus.h"
#include "panel/shell/ChatWiring.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelColumn.h"

#include <QPointer>

namespace wenu::panel {

namespace {

// Reads the values afresh at each call, so the full panel can use it both for its first text and
// for every refresh. An empty display name gives "Hello, there". The chained arg() calls fill the
// lowest numbered marker first, so their order has to stay time, tasks, insights.
QStringList headerLines(ContentView &view)
{
    const Profile profile = view.state().profile();
    const QString name = profile.displayName.isEmpty() ? QStringLiteral("there") : profile.displayName;
    return {QStringLiteral("Hello, %1").arg(name),
            QStringLiteral("Worked today: %1 · %2 tasks · %3 insights")
                .arg(formatCompactMinutes(wholeMinutes(profile.workedSecondsToday)))
                .arg(view.state().tasks().size())
                .arg(view.insights().cachedInsightsCount())};
}

GlassPlaceholder *card(const QString &title, const QStringList &lines, QWidget *parent)
{
    return new GlassPlaceholder(title, lines, parent);
}

// The switch has no default, which lets a compiler warn when a new page lacks a title; a value
// outside the enum gets a null string.
QString pageTitle(PanelPage page)
{
    switch (page) {
    case PanelPage::accountSettings: return QStringLiteral("Account settings");
    case PanelPage::workSessionStats: return QStringLiteral("Work session statistics");
    case PanelPage::taskStats: return QStringLiteral("Task statistics");
    case PanelPage::workSessionSummary: return QStringLiteral("Session summary");
    }
    return {};
}

// The pill's layer fills the window; its card sits at the bottom-left corner and alone takes the pointer.
class PillLayer : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Runs only when the layer is resized, so a later change of the card's size hint alone does
    // not move it. With a layer 720 high and a hint of 100, the card lands at y = 720 - 28 - 100 =
    // 592; a layer only 100 high would give -28, which is raised to 0.
    void resizeEvent(QResizeEvent *) override
    {
        // Takes the first direct child as the card, so the layer should hold nothing else.
        QWidget *pill = findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (!pill)
            return;
        const int height = pill->sizeHint().height();
        pill->setGeometry(20, std::max(0, this->height() - 28 - height), 280, height);
        // The mask clips both painting and mouse input to the card's rectangle, so it has to
        // follow every new geometry; clicks elsewhere go to the widgets underneath.
        setMask(pill->geometry());
    }
};

} // namespace

QWidget *PlaceholderScreenFactory::loginPanel(ContentView &, QWidget *parent)
{
    return card(QStringLiteral("Sign in"), {QStringLiteral("Email and password, or Google.")}, parent);
}

QWidget *PlaceholderScreenFactory::passwordReset(ContentView &view, QWidget *parent)
{
    GlassPlaceholder *reset = card(QStringLiteral("Set a new password"), {}, parent);
    reset->addAction(QStringLiteral("Cancel"), [&view] { view.dismissPasswordReset(); });
    return reset;
}

QWidget *PlaceholderScreenFactory::workSessionPill(ContentView &view, QWidget *parent)
{
    // The layer, not the caller's parent, becomes the card's parent, because PillLayer looks for
    // the card among its direct children. The layer is what the caller gets to size.
    auto *layer = new PillLayer(parent);
    GlassPlaceholder *pill = card(QStringLiteral("Work session"), {}, layer);
    pill->addAction(QStringLiteral("End"), [&view] { view.closeWorkSessionPill(); });
    return layer;
}

QWidget *PlaceholderScreenFactory::updatePrompt(ContentView &view, bool dismissible, QWidget *parent)
{
    GlassPlaceholder *prompt =
        card(QStringLiteral("Update available"), {QStringLiteral("A new version of Wenu Desktop is ready.")}, parent);
    prompt->setFrameless(true);
    // Without this button the card offers no way to put the update off.
    if (dismissible)
        prompt->addAction(QStringLiteral("Later"), [&view] { view.dismissUpdatePage(); });
    return prompt;
}

QWidget *PlaceholderScreenFactory::onboarding(ContentView &view, QWidget *parent)
{
    GlassPlaceholder *pages = card(QStringLiteral("Welcome to Wenu"), {}, parent);
    pages->setFrameless(true);
    pages->addAction(QStringLiteral("Finish"), [&view] { view.setOnboardingComplete(true); });
    pages->addAction(QStringLiteral("Log out"), [&view] { view.signOut(); });
    return pages;
}

QWidget *PlaceholderScreenFactory::fullPanel(ContentView &view, QWidget *parent)
{
    // The section names are appended here and again in the refresh below; a change to one list has
    // to be made in both.
    QStringList lines = headerLines(view);
    lines << QStringLiteral("Tasks") << QStringLiteral("Work Sessions") << QStringLiteral("Projects");
    GlassPlaceholder *panel = card(QStringLiteral("Full panel"), lines, parent);
    panel->setFrameless(true);
    panel->setActionsBelowText(true);
    QPointer<GlassPlaceholder> guard(panel);
    // The card is the connection's context object, so the connection ends with the card.
    // setLines() gets the complete list, header and section names together, and the task and
    // insight counts are read again at the same moment.
    QObject::connect(&view.state(), &PanelState::profileChanged, panel, [guard, &view] {
        QStringList refreshed = headerLines(view);
        refreshed << QStringLiteral("Tasks") << QStringLiteral("Work Sessions") << QStringLiteral("Projects");
        guard->setLines(refreshed);
    });
    panel->addAction(QStringLiteral("New task"),
                     [&view] { view.drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::taskAdd)); });
    panel->addAction(QStringLiteral("Settings"), [&view] { view.panel().openPage(PanelPage::accountSettings); });
    panel->addAction(QStringLiteral("Insights"), [&view] { view.panel().toggleInsightsDrawer(); });
    return panel;
}

QWidget *PlaceholderScreenFactory::miniPanel(ContentView &view, QWidget *parent)
{
    // The worked time goes into the title once, when the card is built; nothing here updates it
    // afterwards.
    const Profile profile = view.state().profile();
    GlassPlaceholder *panel = card(
        QStringLiteral("Mini · %1").arg(formatCompactMinutes(wholeMinutes(profile.workedSecondsToday))), {}, parent);
    panel->setFrameless(true);
    panel->setCompact(true);
    panel->addAction(QStringLiteral("Expand"), [&view] { view.panel().expandFromMini(); });
    return panel;
}

QWidget *PlaceholderScreenFactory::page(ContentView &view, PanelPage page, QWidget *parent)
{
    GlassPlaceholder *shown = card(pageTitle(page), {}, parent);
    // The page is captured by value because the button is pressed long after this function has
    // returned.
    shown->addAction(QStringLiteral("Back"), [&view, page] { view.panel().hidePanelPage(page); });
    if (page == PanelPage::accountSettings)
        shown->addAction(QStringLiteral("Log out"), [&view] { view.signOut(); });
    return shown;
}

QWidget *PlaceholderScreenFactory::chat(ContentView &view, QWidget *parent)
{
    GlassPlaceholder *chat = card(QStringLiteral("Chat with Wenu"), {}, parent);
    chat->setFrameless(true);
    QPointer<GlassPlaceholder> guard(chat);
    // The card starts without text and follows the chat input from the first change on: " hi "
    // shows as "hi", and an empty input clears the lines.
    QObject::connect(&view.chat(), &ChatWiring::changed, chat, [guard, &view] {
        const QString text = view.chat().textInput();
        guard->setLines(text.isEmpty() ? QStringList() : QStringList{text.trimmed()});
    });
    chat->addAction(QStringLiteral("Close"), [&view] { view.chat().onClose(); });
    return chat;
}

QWidget *PlaceholderScreenFactory::footer(ContentView &view, QWidget *parent)
{
    return new PlaceholderFooter(view, parent);
}

QWidget *PlaceholderScreenFactory::drawer(ContentView &view, DrawerSlot slot, QWidget *parent)
{
    // Every slot gets the same body, so the title from drawerName() is what tells the drawers
    // apart.
    GlassPlaceholder *drawer = card(drawerName(slot), {QStringLiteral("Drawer content")}, parent);
    drawer->addAction(QStringLiteral("Close"), [&view, slot] { view.drawers().closeDrawer(slot); });
    return drawer;
}

} // namespace wenu::panel
