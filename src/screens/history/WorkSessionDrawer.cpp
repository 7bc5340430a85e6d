/*
 * Lays out the drawer and keeps it in step with a SessionDetail. Control runs in a circle: a
 * button, key or edit calls the detail, its changed() signal runs sync(), and sync() writes the
 * detail's state into the widgets, which hold no state of their own beyond the text being typed.
 * buildBody() creates the widgets sync() writes to, so it has to run before the first sync().
 * Height follows the body: sizeHint() gives the wish up to maxHeight, and the scroll area takes
 * what exceeds it.
 */
#include "screens/history/WorkSessionDrawer.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/controls/DrawerFrame.h"
#include "panel/controls/DrawerHeightFit.h"
#include "panel/controls/GlassScrollBar.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/TileButton.h"
#include "panel/theme/Geometry.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"
#include "screens/history/SessionDetail.h"
#include "screens/sessiontimeline/SessionFigures.h"
#include "screens/sessiontimeline/SessionTimelineView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace wenu {

namespace {

// The header layout and sizeHint() both use these two margins, so the computed height follows a
// change here.
constexpr int headerTop = 16;
constexpr int headerBottom = 8;
constexpr int fadeHeight = 40;

// A header button: its symbol on a rounded square that lightens under the
// pointer; the delete button's symbol also turns red.
TileButton *headerButton(const QString &symbol, const QString &name, bool warns)
{
    auto *button = new TileButton(symbol, name, 32);
    button->setSymbolColors(theme::white(0.7), warns ? theme::warningRed() : theme::white(0.7));
    button->setSymbolWeight(QFont::Medium);
    return button;
}

// The name as it reads while not being edited, on its rounded box.
class NameBox : public QLabel
{
public:
    NameBox()
    {
        setFont(theme::font(14, QFont::Medium));
        setContentsMargins(12, 10, 12, 10);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        setPalette(palette);
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setAccessibleRole(this, QAccessible::StaticText);
    }

    // The 20 stands for the top and bottom margins of 10: a font height of 17.4 rounds up to 18
    // and gives 38. The width of 0 goes with the Ignored policy, so a long name can't widen the
    // drawer.
    QSize sizeHint() const override { return {0, int(std::ceil(QFontMetricsF(font()).height())) + 20}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::white(0.12), 1));
        painter.setBrush(theme::white(0.06));
        // Moved in by half the pen's width, so the 1 px outline fills whole pixels and isn't cut
        // at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.setPen(Qt::white);
        const QRect inner = contentsRect();
        // Only the painted text is shortened; text() keeps the whole name.
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, elidedLine(font(), text(), inner.width()));
    }
};

SymbolButton *roundButton(const QString &symbol, const QString &name, QFont::Weight weight, const QColor &backdrop)
{
    auto *button = new SymbolButton(symbol, 12, weight);
    button->setAccessibleName(name);
    // The pencil is dimmer at rest than the other symbols and turns white under the pointer.
    button->setColors(symbol == QStringLiteral("pencil") ? theme::white(0.7) : Qt::white, Qt::white);
    button->setHoverScale(1);
    button->setPadding(QMargins(8, 8, 8, 8));
    button->setBackdrop(backdrop);
    // Reached by Tab but not by a click, so pressing one of these with the mouse leaves the focus
    // where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

WorkSessionDrawer::WorkSessionDrawer(SessionDetail &detail, QWidget *parent)
    : QWidget(parent)
    , m_detail(detail)
    , m_frame(new DrawerFrame(this))
    , m_delete(headerButton(QStringLiteral("trash"), QStringLiteral("Delete session"), true))
    , m_close(headerButton(QStringLiteral("xmark"), QStringLiteral("Close"), false))
    , m_scroll(new QScrollArea)
{
    setAccessibleName(QStringLiteral("Session Details"));
    // The frame belongs to no layout: it lies beneath the other children, and resizeEvent()
    // stretches it over the drawer.
    m_frame->lower();
    onClick(m_delete, [this] { m_detail.deleteSession(); });
    markDestructive(m_delete);
    onClick(m_close, [this] { m_detail.close(); });

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, headerTop, 16, headerBottom);
    header->setSpacing(10);
    header->addWidget(new TextLabel(QStringLiteral("Session Details"), theme::text::title, Qt::white));
    header->addStretch(1);
    header->addWidget(m_delete);
    header->addWidget(m_close);

    // Must come before the tab order and sync() below, which use m_edit and the other widgets made
    // here.
    m_body = buildBody();
    m_heightFit = new DrawerHeightFit(*this, *m_body);
    connect(m_heightFit, &DrawerHeightFit::heightChanged, this, &WorkSessionDrawer::heightChanged);
    setSeeThroughContent(m_scroll, m_body);
    // On a short screen the timeline runs on below the drawer's foot: the thin bar shows it does.
    useGlassScrollBar(m_scroll);
    // The effect gets its mask in resizeEvent(), because the gradient depends on the viewport's
    // height.
    auto *fade = new QGraphicsOpacityEffect(m_scroll->viewport());
    m_scroll->viewport()->setGraphicsEffect(fade);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(m_scroll, 1);
    setTabOrder(m_delete, m_close);
    setTabOrder(m_close, m_edit);

    connect(&detail, &SessionDetail::changed, this, &WorkSessionDrawer::sync);
    // The detail may already hold a session, and changed() won't be repeated for it.
    sync();
}

QWidget *WorkSessionDrawer::buildBody()
{
    auto *body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 20);
    column->setSpacing(16);

    // The name section.
    auto *nameSection = new QVBoxLayout;
    nameSection->setSpacing(8);
    QLabel *caption = new TextLabel(QStringLiteral("Session Name"), theme::text::fieldLabel, theme::white(0.7));
    nameSection->addWidget(caption);

    m_nameText = new NameBox;
    m_edit = roundButton(QStringLiteral("pencil"), QStringLiteral("Rename session"), QFont::Medium, theme::white(0.1));
    onClick(m_edit, [this] {
        // beginEditing() emits changed(), and sync() turns the row to the editing page before the
        // call returns. The field is therefore on show when it takes the focus.
        m_detail.beginEditing();
        m_nameField->editor()->setFocus();
    });
    auto *viewing = new QWidget;
    auto *viewRow = new QHBoxLayout(viewing);
    viewRow->setContentsMargins(0, 0, 0, 0);
    viewRow->setSpacing(8);
    viewRow->addWidget(m_nameText, 1);
    viewRow->addWidget(m_edit);

    m_nameField = new GlassTextField(QStringLiteral("Give this session a name..."), Qt::Horizontal);
    m_nameField->editor()->setAccessibleName(QStringLiteral("Session Name"));
    // Links the caption to the field, so assistive tools can tell what it labels.
    caption->setBuddy(m_nameField->editor());
    m_confirm =
        roundButton(QStringLiteral("checkmark"), QStringLiteral("Save name"), QFont::DemiBold, theme::systemGreen(0.3));
    m_cancel =
        roundButton(QStringLiteral("xmark"), QStringLiteral("Cancel rename"), QFont::DemiBold, theme::white(0.1));
    onClick(m_confirm, [this] { m_detail.saveName(); });
    onClick(m_cancel, [this] { m_detail.cancelEditing(); });
    // Typing comes back through changed() to sync(), which doesn't write to the field while
    // editing goes on, so the loop ends there.
    connect(m_nameField, &GlassTextField::textChanged, this,
            [this](const QString &text) { m_detail.setNameDraft(text); });
    // Return saves just as the check button does, provided the editor is a line edit.
    if (auto *line = qobject_cast<QLineEdit *>(m_nameField->editor()))
        connect(line, &QLineEdit::returnPressed, this, [this] { m_detail.saveName(); });
    auto *editing = new QWidget;
    auto *editRow = new QHBoxLayout(editing);
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->setSpacing(8);
    editRow->addWidget(m_nameField, 1);
    editRow->addWidget(m_confirm);
    editRow->addWidget(m_cancel);

    // Page 0 is viewing and page 1 is editing; sync() relies on these numbers, so the order of the
    // two calls below matters.
    m_nameRow = new QStackedWidget;
    m_nameRow->addWidget(viewing);
    m_nameRow->addWidget(editing);
    m_nameRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    nameSection->addWidget(m_nameRow);
    m_nameError = new TextLabel(QString(), theme::text::captionStrong, theme::warningRed());
    m_nameError->setWordWrap(true);
    nameSection->addWidget(m_nameError);
    column->addLayout(nameSection);

    m_figures = new SessionFiguresView(SessionFiguresView::detailCaptions());
    column->addWidget(m_figures);
    m_timeline = new SessionTimelineView;
    column->addWidget(new SessionCard(m_timeline, body));
    // With the bottom margin of 20 this leaves at least 80 px under the timeline, more than the 40
    // px fade, so the last events can be scrolled clear of it.
    column->addSpacing(60);
    column->addStretch(1);
    return body;
}

void WorkSessionDrawer::sync()
{
    const bool editing = m_detail.isEditingName();
    // Read before the page is turned. The field takes the draft only on the way into editing;
    // writing it on every change would disturb the cursor while the user types.
    const bool wasEditing = m_nameRow->currentIndex() == 1;
    m_nameRow->setCurrentIndex(editing ? 1 : 0);
    if (editing && !wasEditing)
        m_nameField->setText(m_detail.nameDraft());
    const QString name = m_detail.displayedName();
    m_nameText->setText(name);
    // The box may paint a shortened name, so the full one is given to assistive tools.
    m_nameText->setAccessibleName(name);
    m_nameError->setText(m_detail.nameError());
    m_nameError->setVisible(!m_detail.nameError().isEmpty());
    m_delete->setEnabled(!m_detail.isDeleting());
    m_figures->setFigures(m_detail.figures());
    m_timeline->setSession(m_detail.durationSeconds(), m_detail.events());
    // Comes last, since the error line, figures and timeline set above can change the body's
    // height.
    m_heightFit->fit();
}

void WorkSessionDrawer::playEntrance()
{
    m_timeline->start();
}

QSize WorkSessionDrawer::sizeHint() const
{
    // The 32 is the size given to the header buttons, so the header is 16 + 32 + 8 = 56 high. With
    // maxHeight at 700, a body above 644 scrolls.
    const int header = headerTop + 32 + headerBottom;
    const int inner = theme::geometry::drawerWidth;
    const int body = m_body->hasHeightForWidth() ? m_body->heightForWidth(inner) : m_body->sizeHint().height();
    return QSize(theme::geometry::drawerWidth, qMin(maxHeight, header + body));
}

void WorkSessionDrawer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame has no layout to size it, so it follows the drawer by hand.
    m_frame->setGeometry(rect());
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_scroll->viewport()->graphicsEffect())) {
        const int height = m_scroll->viewport()->height();
        QLinearGradient mask(0, 0, 0, height);
        // The gradient runs from 0 to 1: at a height of 400 it stays solid down to 1 - 40/400 =
        // 0.9 and fades over the last 40 px. At 40 px or less the whole height fades, which also
        // keeps the stop from going negative and avoids dividing by zero.
        const double solid = height > fadeHeight ? 1.0 - double(fadeHeight) / height : 0;
        mask.setColorAt(0, Qt::black);
        mask.setColorAt(solid, Qt::black);
        mask.setColorAt(1, Qt::transparent);
        fade->setOpacityMask(mask);
    }
}

void WorkSessionDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // During a rename the first Escape drops the draft and a second one closes the drawer.
        if (m_detail.isEditingName())
            m_detail.cancelEditing();
        else
            m_detail.close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace wenu
