/*
 * Builds a page of sample controls, with the states set by hand. The constructor lays out seven
 * columns; each builder makes its widgets without a parent, sets their state through configs,
 * models or setters, and returns one widget for the page's layout to adopt. The free functions at
 * the top supply the cards, captions and sample data that the builders share. Hover looks take two
 * steps: builders note widgets with hover() during construction, and applyHover() later sends
 * those widgets an enter event.
 */
#include "GalleryPage.h"
#include "GalleryWindow.h"
#include "PlaceholderView.h"

#include "panel/content/FullPanelView.h"
#include "panel/content/HeaderIconButton.h"
#include "panel/content/MiniPanelView.h"
#include "panel/content/PanelHeader.h"
#include "panel/content/PanelViewModel.h"
#include "panel/controls/BlurCard.h"
#include "panel/controls/CTAButton.h"
#include "panel/controls/CollapsibleSectionContainer.h"
#include "panel/controls/DrawerFrame.h"
#include "panel/controls/ErrorAlert.h"
#include "panel/controls/FooterActions.h"
#include "panel/controls/GlassDatePicker.h"
#include "panel/controls/GlassDropdown.h"
#include "panel/controls/GlassHeaderButton.h"
#include "panel/controls/GlassSegmentedPicker.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/LoadingCard.h"
#include "panel/controls/SoundwaveBars.h"
#include "panel/controls/SweepingGradient.h"
#include "panel/controls/SwipeHintBubble.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/WaveformView.h"
#include "panel/theme/Theme.h"
#include "screens/update/UpdateAvailableView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>

namespace wenu {

namespace {

// The label starts without a parent, so the caller must add it to a layout, which then owns it.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(theme::font(11, QFont::Medium));
    label->setStyleSheet("color: rgba(255,255,255,0.55); background: transparent;");
    return label;
}

// A card of the panel's glass with a title and rows of controls.
struct Card
{
    // Owned by whichever layout the builder puts it in; until then nothing frees it.
    QWidget *widget;
    // This is the layout installed on widget, so whatever is added here becomes a child of the
    // card and is freed with it.
    QVBoxLayout *rows;
};

// Fixes only the width and lets the rows decide the height. With the side margins of 16, a card
// 320 wide leaves 320 - 2 * 16 = 288 for its controls, and one 280 wide leaves 248.
Card card(const QString &title, int width, bool drawer = false)
{
    // The two frame classes share no type the conditional could pick by itself, so one branch is
    // cast to QWidget and the other converts to match.
    QWidget *frame = drawer ? static_cast<QWidget *>(new DrawerFrame) : new BlurCard;
    frame->setFixedWidth(width);
    auto *rows = new QVBoxLayout(frame);
    rows->setContentsMargins(16, 14, 16, 16);
    rows->setSpacing(8);
    auto *heading = new QLabel(title);
    heading->setFont(theme::font(13, QFont::DemiBold));
    heading->setStyleSheet("color: white; background: transparent;");
    rows->addWidget(heading);
    return {frame, rows};
}

// Puts the caption directly above its control. The card's layout is already installed, so the
// control has the card as its parent as soon as this returns.
void labelled(QVBoxLayout *rows, const QString &text, QWidget *widget)
{
    rows->addWidget(caption(text));
    rows->addWidget(widget);
}

// A neutral starting point that callers copy and then alter. The border colour is optional:
// resetting it gives a button without a border.
CTAButtonConfig baseConfig(const QString &title)
{
    CTAButtonConfig config;
    config.title = title;
    config.backgroundColor = theme::white(0.12);
    config.textColor = Qt::white;
    config.borderColor = theme::white(0.35);
    return config;
}

Profile sampleProfile()
{
    return Profile{QStringLiteral("Ada"), 5430};
}

// Makes tasks with the ids "0" to "3". Only the last one is complete, so a view fed with this list
// has three open tasks and one finished task to show.
QList<Item> sampleTasks()
{
    QList<Item> tasks;
    for (int i = 0; i < 4; ++i) {
        Item item{};
        item.id = QString::number(i);
        item.name = QStringLiteral("Task %1").arg(i);
        item.complete = i == 3;
        tasks.append(item);
    }
    return tasks;
}

// Builds a footer without callbacks in one given state. The flags are plain bools in a row, so
// mind their order: a call ending in "true, false" is a session being started, and one ending in
// "false, true" is a session already running.
FooterActions *footer(bool chat, bool listening, ChatInputMode mode, const QString &text, bool starting, bool active)
{
    auto *bar = new FooterActions({});
    // 288 is the inner width of a card 320 wide, so the bar fills its row exactly.
    bar->setFixedWidth(288);
    bar->setChatActive(chat);
    bar->setInputMode(mode);
    bar->setTextInput(text);
    bar->setStarting(starting);
    bar->setWorkSessionActive(active);
    bar->setListening(listening);
    return bar;
}

} // namespace

// The model is made in the initialiser list because panelsColumn(), called from the body, already
// sets it up and builds a view on it. As a child of the page it is freed with the page.
GalleryPage::GalleryPage(QWidget *parent)
    : QWidget(parent)
    , m_fullModel(new PanelViewModel(this))
{
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(24);
    // Top alignment lets each column keep its own height; without it the layout would stretch
    // short columns to match the tallest.
    columns->addWidget(panelsColumn(), 0, Qt::AlignTop);
    columns->addWidget(headerColumn(), 0, Qt::AlignTop);
    columns->addWidget(buttonsColumn(), 0, Qt::AlignTop);
    columns->addWidget(formsColumn(), 0, Qt::AlignTop);
    columns->addWidget(openFormsColumn(), 0, Qt::AlignTop);
    columns->addWidget(updatePageColumn(true), 0, Qt::AlignTop);
    columns->addWidget(updatePageColumn(false), 0, Qt::AlignTop);
    // Takes up spare width in a wide window, so the columns stay together on the left.
    columns->addStretch();
}

// Passes the whole rectangle even when only a part needs repainting. The gradient runs from corner
// to corner of what it is given, so a smaller rectangle would shift the colours.
void GalleryPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintWallpaper(painter, rect());
}

// Delivers the events directly and at once, without moving the real pointer. The list holds bare
// pointers, so each noted widget must still exist when this runs; they do as long as they stay
// inside the page.
void GalleryPage::applyHover()
{
    for (QWidget *widget : std::as_const(m_hovered)) {
        // Local, scene and global position are all the same made-up point, so only the local one
        // means anything: a spot near the widget's top left corner. sendEvent() does not take the
        // event over, so it can live on the stack.
        QEnterEvent event(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(widget, &event);
    }
}

// Only remembers the widget, without owning it or changing its look. It may therefore be called
// before or after the widget is put in a layout.
void GalleryPage::hover(QWidget *widget)
{
    m_hovered.append(widget);
}

QWidget *GalleryPage::panelsColumn()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // The mini panel has a model of its own, so the flags set for the full panel below do not
    // reach it. The column owns it.
    auto *miniModel = new PanelViewModel(column);
    miniModel->setIsProfileLoaded(true);
    auto *miniCard = new BlurCard;
    miniCard->setFixedSize(theme::geometry::panelWidth, theme::geometry::miniPanelHeight);
    auto *mini = new MiniPanelView(miniModel, {}, miniCard);
    mini->setInput({sampleProfile(), sampleTasks(), 3, true, theme::geometry::miniPanelHeight});
    // The card has no layout, so the view is a plain child of it and needs its width set by hand.
    mini->setFixedWidth(theme::geometry::panelWidth);
    layout->addWidget(caption("Mini panel"));
    layout->addWidget(miniCard);

    // The state goes into the model before the view is built on it, so the view can start with
    // these sections open and these buttons lit.
    m_fullModel->setIsProfileLoaded(true);
    m_fullModel->setExpandedSections({CollapsibleSection::tasks, CollapsibleSection::workSessions});
    m_fullModel->setIsShowingTaskStats(true);
    m_fullModel->setTasksShowRecurring(true);
    m_fullModel->setIsSettingsDrawerOpen(true);
    auto *fullCard = new BlurCard;
    fullCard->setFixedSize(theme::geometry::panelWidth, 640);
    // The lists are the screens' own; the gallery marks where they go.
    const auto bodies = [](CollapsibleSection section) -> QWidget * {
        switch (section) {
        case CollapsibleSection::tasks: return new PlaceholderView(QStringLiteral("Task list"), 96);
        case CollapsibleSection::workSessions: return new PlaceholderView(QStringLiteral("Work session list"), 96);
        case CollapsibleSection::projects: return new PlaceholderView(QStringLiteral("Projects"), 72);
        default: return nullptr;
        }
    };
    auto *full = new FullPanelView(m_fullModel, {}, bodies, fullCard);
    // Placed by hand, as the card has no layout. The height 640 also appears in the card's size
    // and in the footer's position, so the three must change together.
    full->setGeometry(0, 0, theme::geometry::panelWidth, 640);
    full->setInput({sampleProfile(), sampleTasks(), {}, {}, 12, false, std::nullopt, 88});
    auto *bar = footer(false, false, ChatInputMode::voice, {}, false, false);
    // Given to the card after the full panel view, so the bar lies on top where the two overlap.
    // The card is not on screen yet, so the bar appears along with it and needs no show() of its
    // own.
    bar->setParent(fullCard);
    // The top edge is counted up from the card's bottom at 640. The width repeats the 288 that
    // footer() has fixed.
    bar->setGeometry(16, 640 - theme::geometry::footerHeight + 26, 288, theme::geometry::footerBarHeight);
    layout->addWidget(caption("Full panel: tasks and work sessions open, stats and settings lit"));
    layout->addWidget(fullCard);
    return column;
}

QWidget *GalleryPage::headerColumn()
{
    Card headers = card("Panel header", 320);
    const struct
    {
        // The rows below are filled by position: the label, then five flags in the order they are
        // declared, then the count. A new flag must be added at the same place in each row.
        const char *label;
        bool loaded, update, accountOpen, insightsOpen, close;
        int count;
    } states[] = {
        {"Loading profile (greeting kept blank)", false, false, false, false, false, 0},
        {"Update waiting, 3 insights", true, true, false, false, false, 3},
        {"120 insights, no cap", true, false, false, false, false, 120},
        {"Account settings open: gear lit, dot hidden", true, true, true, false, false, 2},
        {"Insights drawer open: bell filled, no badge", true, false, false, true, false, 5},
        {"With a close button", true, false, false, false, true, 0},
    };
    for (const auto &state : states) {
        // One model for each header. With a shared model, opening the account settings in one row
        // would light the gear in the others as well.
        auto *model = new PanelViewModel(headers.widget);
        model->setIsProfileLoaded(state.loaded);
        model->setIsShowingAccountSettings(state.accountOpen);
        model->setIsShowingInsightsDrawer(state.insightsOpen);
        PanelHeader::Actions actions;
        // The callback is set only for the row with a close button and does nothing when called;
        // in the other rows it stays empty.
        if (state.close)
            actions.onClose = [] {};
        auto *header = new PanelHeader(model, actions);
        // The profile and the 3 are the same in each row, so the headers differ only by their
        // model, their count, the waiting update and the close callback.
        header->setInput({sampleProfile(), 3, state.count, state.update});
        labelled(headers.rows, state.label, header);
    }

    Card sections = card("Section header buttons", 320);
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // The second argument is the active flag. Two buttons are active and two are not, and one of
    // each pair is noted for hovering, which gives the four combinations.
    auto *rest = new SectionHeaderButton("plus", false, {});
    auto *lit = new SectionHeaderButton("chart.line.uptrend.xyaxis", true, {});
    auto *hovered = new SectionHeaderButton("calendar", false, {});
    auto *litHovered = new SectionHeaderButton("gearshape", true, {});
    for (QWidget *button : {static_cast<QWidget *>(rest), static_cast<QWidget *>(lit), static_cast<QWidget *>(hovered),
                            static_cast<QWidget *>(litHovered)})
        rowLayout->addWidget(button);
    rowLayout->addStretch();
    hover(hovered);
    hover(litHovered);
    // One caption serves the whole row, so its words must follow the order in which the buttons
    // were added.
    labelled(sections.rows, "rest · active · hovered · active and hovered", row);

    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(headers.widget);
    layout->addWidget(sections.widget);
    layout->addWidget(shellCard());
    return column;
}

// Shows the same page in two forms. The constructor calls it once with true and once with false,
// and the version numbers and notes are the same in both.
QWidget *GalleryPage::updatePageColumn(bool forced)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(caption(forced ? "Update page: required (minimum version above this one)"
                                     : "Update page: offered, the last check failed"));
    auto *glass = new BlurCard;
    glass->setFixedSize(theme::geometry::panelWidth, 760);
    auto *page = new UpdateAvailableView({}, glass);
    // The glass has no layout, so the page takes its rectangle once. That works because
    // setFixedSize() has already resized the glass; read earlier, the rectangle would have another
    // size.
    page->setGeometry(glass->rect());
    UpdateAvailableView::Input input{forced ? "Update Required" : "Update Available",
                                     forced,
                                     "1.4.2",
                                     "2.0.0",
                                     "Faster sync\n\nTasks and sessions reach the phone in a moment.\n\n"
                                     "• Voice input understands dates like \"next Friday\"\n"
                                     "• A drawer closing during a sync no longer ends the program",
                                     std::nullopt,
                                     false};
    // Only the offered form carries an error message, so one picture shows both the optional
    // update and a failed check.
    if (!forced)
        input.errorMessage = "No internet connection. Please check your network and try again.";
    page->setInput(input);
    layout->addWidget(glass);
    return column;
}

QWidget *GalleryPage::shellCard()
{
    Card shell = card("Panel shell", 320);
    auto *loading = new LoadingCard;
    loading->setFixedHeight(120);
    labelled(shell.rows, "Loading card (session check)", loading);
    auto *hint = new SwipeHintBubble;
    // Pinned to its own hint, or the row would be free to stretch the bubble to the width of the
    // card.
    hint->setFixedSize(hint->sizeHint());
    labelled(shell.rows, "Swipe hint (once, during onboarding)", hint);
    auto *alert = new ErrorAlert;
    alert->setFixedHeight(200);
    alert->setMessage(QStringLiteral("Could not create task: The network connection was lost."));
    labelled(shell.rows, "Error alert over any screen", alert);
    return shell.widget;
}

// The configs build on each other by copying: listening starts from chat, and active starts from
// loading. A change to an earlier config therefore also shows in the buttons derived from it.
QWidget *GalleryPage::buttonsColumn()
{
    Card buttons = card("Call-to-action button", 320);
    CTAButtonConfig chat = baseConfig("Chat");
    chat.systemName = QStringLiteral("mic.fill");
    chat.backgroundColor = theme::accent(0.15);
    chat.borderColor = theme::accent(0.4);
    labelled(buttons.rows, "Rest, with symbol", new CTAButton(chat));
    auto *hovered = new CTAButton(chat);
    hover(hovered);
    labelled(buttons.rows, "Hovered", hovered);
    CTAButtonConfig loading = baseConfig("Start Work Session");
    loading.isLoading = true;
    loading.loadingTitle = QStringLiteral("Starting...");
    loading.backgroundColor = theme::sessionGreen(0.15);
    loading.textColor = theme::sessionGreen();
    loading.borderColor = theme::sessionGreen();
    loading.borderWidth = 1.6;
    labelled(buttons.rows, "Loading", new CTAButton(loading));
    CTAButtonConfig active = loading;
    // The copy brings along the green colours and the 1.6 border, but also the loading flag, which
    // has to be cleared for the active look.
    active.isLoading = false;
    active.isActive = true;
    active.activeTitle = QStringLiteral("Session Active");
    labelled(buttons.rows, "Active", new CTAButton(active));
    CTAButtonConfig listening = chat;
    listening.isListening = true;
    labelled(buttons.rows, "Listening: waveform and sweeping light", new CTAButton(listening));
    CTAButtonConfig borderless = baseConfig("No border");
    borderless.borderColor.reset();
    // A second button from the same config, because hovering belongs to the widget and not to the
    // config.
    auto *borderlessHovered = new CTAButton(borderless);
    hover(borderlessHovered);
    labelled(buttons.rows, "No border at rest · hovered", new CTAButton(borderless));
    // Added without a caption of its own, as the one above the resting button names both.
    buttons.rows->addWidget(borderlessHovered);

    auto *indicators = new QWidget;
    auto *indicatorRow = new QHBoxLayout(indicators);
    indicatorRow->setContentsMargins(0, 0, 0, 0);
    indicatorRow->addWidget(new SoundwaveBars(5, theme::accent()));
    indicatorRow->addWidget(new SoundwaveBars(7, theme::accent()));
    // The stretch of 1 gives the waveform the width that the two sets of bars leave over.
    indicatorRow->addWidget(new WaveformView, 1);
    labelled(buttons.rows, "Level bars (5, 7) · waveform", indicators);
    auto *sweep = new SweepingGradient;
    sweep->setShimmerPhase(0.5);
    sweep->setFixedHeight(28);
    labelled(buttons.rows, "Sweeping light at phase 0.5", sweep);

    Card footers = card("Footer", 320);
    labelled(footers.rows, "At rest", footer(false, false, ChatInputMode::voice, {}, false, false));
    labelled(footers.rows, "Session running", footer(false, false, ChatInputMode::voice, {}, false, true));
    labelled(footers.rows, "Starting a session", footer(false, false, ChatInputMode::voice, {}, true, false));
    labelled(footers.rows, "Chat, voice", footer(true, false, ChatInputMode::voice, {}, false, false));
    labelled(footers.rows, "Chat, listening", footer(true, true, ChatInputMode::voice, {}, false, false));
    // This footer and the next differ only in their text: empty here, and filled there so that the
    // send button shows.
    labelled(footers.rows, "Chat, text (empty)", footer(true, false, ChatInputMode::text, {}, false, false));
    labelled(footers.rows, "Chat, text with send",
             footer(true, false, ChatInputMode::text, "Plan my afternoon", false, false));

    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(buttons.widget);
    layout->addWidget(footers.widget);
    return column;
}

QWidget *GalleryPage::formsColumn()
{
    Card forms = card("Form controls (drawer frame)", 280, true);
    labelled(forms.rows, "Text field, empty", new GlassTextField("Task name", Qt::Horizontal));
    auto *filled = new GlassTextField("Task name", Qt::Horizontal);
    filled->setText("Write the quarterly report");
    labelled(forms.rows, "Text field, filled and focused", filled);
    filled->editor()->setFocus();
    auto *notes = new GlassTextField("Notes", Qt::Vertical);
    notes->setText("Grows line by line:\nsecond line\nthird line");
    labelled(forms.rows, "Vertical text field", notes);

    OptionList priorities;
    priorities.options = {"low", "medium", "high"};
    // Changes only what is shown: "medium" reads "Medium", while the option's value stays lower
    // case. An empty string stays empty.
    priorities.label = [](const QVariant &v) {
        const QString s = v.toString();
        return s.left(1).toUpper() + s.mid(1);
    };
    labelled(forms.rows, "Segmented picker", new GlassSegmentedPicker("medium", priorities, theme::accent()));
    // "none" is not one of the three options, so no segment matches it.
    labelled(forms.rows, "Segmented picker, nothing selected",
             new GlassSegmentedPicker("none", priorities, theme::accent()));

    OptionList projects;
    projects.options = {"Website", "Garden", "Thesis"};
    labelled(forms.rows, "Dropdown, nothing chosen",
             new GlassDropdown(std::nullopt, projects, "No project", theme::accent()));
    auto *chosen = new GlassDropdown(QVariant("Garden"), projects, "No project", theme::accent());
    // Notes the header and not the dropdown itself, since an enter event reaches only the widget
    // it is sent to and is not passed on to children.
    hover(chosen->header());
    labelled(forms.rows, "Dropdown, chosen and hovered", chosen);
    labelled(forms.rows, "Date picker, closed",
             new GlassDatePicker(QDateTime(QDate(2026, 12, 17), QTime(14, 30)), theme::accent()));

    Card sections = card("Collapsible sections", 280, true);
    // The flag after the section says whether it is open. The body is built and handed over for
    // closed sections too.
    sections.rows->addWidget(new CollapsibleSectionContainer(CollapsibleSection::notes, false, {},
                                                             new PlaceholderView("Notes body"),
                                                             new SectionHeaderButton("plus", false, {})));
    auto *hoveredClosed =
        new CollapsibleSectionContainer(CollapsibleSection::habits, false, {}, new PlaceholderView("Habits body"));
    // Here the container itself is noted, unlike the dropdown above, where it is the header.
    hover(hoveredClosed);
    sections.rows->addWidget(hoveredClosed);
    sections.rows->addWidget(new CollapsibleSectionContainer(CollapsibleSection::workSessions, true, {},
                                                             new PlaceholderView("Work Sessions body", 48),
                                                             new SectionHeaderButton("calendar", true, {})));

    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(forms.widget);
    // Names the three sections of the card below it, in their order from top to bottom.
    layout->addWidget(caption("Closed · closed and hovered · open"));
    layout->addWidget(sections.widget);
    return column;
}

// Opens its controls by clicking their headers, the same way a user would. Each click comes after
// the control has been put in the card and runs at once, before the page is shown.
QWidget *GalleryPage::openFormsColumn()
{
    Card forms = card("Open lists and calendar", 280, true);
    OptionList projects;
    projects.options = {"Website", "Garden", "Thesis"};
    auto *open = new GlassDropdown(QVariant("Garden"), projects, "No project", theme::accent());
    labelled(forms.rows, "Dropdown, open", open);
    open->header()->click();
    // An empty option list, to show what an open dropdown looks like with nothing to offer.
    auto *empty = new GlassDropdown(std::nullopt, OptionList{}, "No project", theme::accent());
    labelled(forms.rows, "Dropdown, open without options", empty);
    empty->header()->click();
    auto *picker = new GlassDatePicker(QDateTime(QDate(2026, 12, 9), QTime(14, 30)), theme::accent());
    labelled(forms.rows, "Date picker, open (today outlined)", picker);
    picker->header()->click();
    // Keeps the rows together at the top if the card is ever taller than they need.
    forms.rows->addStretch();
    return forms.widget;
}

} // namespace wenu
