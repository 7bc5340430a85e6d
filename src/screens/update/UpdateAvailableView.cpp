/*
 * Builds the update page once and then refreshes it through setInput, which copies a whole Input
 * into the existing widgets and shows or hides rows according to it. The page is one column inside
 * a scroll area that fills the view, while the "Later" pill lies outside that column and stays put
 * as the page scrolls. The release notes have a scroll area of their own, whose height and fade
 * fitNotes works out again after new text or a resize. Clicks go straight to the three callbacks
 * given to the constructor; the view changes nothing itself in answer to them.
 */
#include "screens/update/UpdateAvailableView.h"

#include "panel/controls/ChipButton.h"
#include "panel/controls/FilledButton.h"
#include "panel/controls/PlainButton.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/SymbolMark.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wenu {

namespace {

// The column's left and right margin. fitNotes subtracts it twice to find the width of the notes,
// so the layout and that sum have to use the same value.
constexpr int columnInset = 32;
constexpr int blockSpacing = 24;
constexpr int notesMaxHeight = 150;

// A scroll area that shows its content on the panel's glass, without scroll bars.
QScrollArea *clearScrollArea(QWidget *content, QWidget *parent)
{
    // The content is passed on to setSeeThroughContent, which is why callers can create it without
    // a parent.
    auto *area = new QScrollArea(parent);
    setSeeThroughContent(area, content);
    return area;
}

// The app's logo tile: an accent gradient under a white "W", with a soft shadow.
class Logo : public QWidget
{
public:
    explicit Logo(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(96, 96);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(8, 4, 80, 80);
        // Six nearly clear layers add up to the shadow, darkest by the tile where they all
        // overlap. Layer i reaches i points beyond the tile and sits 4 lower, 2 from translated
        // and 2 from adjusted. The largest, at i = 6, spans 2 to 94 both ways, so it still fits
        // the fixed 96 by 96 widget; a wider spread would be cut at the edge.
        for (int i = 1; i <= 6; ++i)
            paintRoundedFill(painter, tile.translated(0, 2).adjusted(-i, -i + 2, i, i + 2), 18 + i, theme::black(0.035),
                             Qt::transparent);
        QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
        gradient.setColorAt(0, theme::accent());
        gradient.setColorAt(1, theme::accentGradientEnd());
        // Painted after the shadow layers, which also cover the area under the tile.
        paintRoundedFill(painter, tile, 18, gradient, theme::white(0.25));
        painter.setFont(theme::font(44, QFont::Bold));
        painter.setPen(Qt::white);
        painter.drawText(tile, Qt::AlignCenter, QStringLiteral("W"));
    }
};

// "Current" and "New" over their versions, an arrow between.
class VersionsCard : public QWidget
{
public:
    explicit VersionsCard(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(84);
    }
    void setVersions(const QString &current, const QString &offered)
    {
        m_current = current;
        m_offered = offered;
        // The card paints its texts itself instead of using labels, so new versions appear only
        // after a repaint is requested.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintRoundedFill(painter, rect(), 14, theme::white(0.06), theme::white(0.1));
        // 40 points are kept free between the columns for the arrow: 24 for the symbol and 8 on
        // either side. At a width of 336 each column gets 148, the arrow runs from 156 to 180 and
        // the right column starts at 188.
        const qreal half = (width() - 40) / 2.0;
        const QRectF left(0, 0, half, height());
        const QRectF right(width() - half, 0, half, height());
        paintSymbol(painter, QStringLiteral("arrow.right"), QRectF(half + 8, height() / 2.0 - 12, 24, 24),
                    theme::white(0.4), QFont::Medium);
        paintColumn(painter, left, QStringLiteral("Current"), m_current, theme::white(0.7));
        paintColumn(painter, right, QStringLiteral("New"), m_offered, theme::newVersionGreen());
    }

private:
    // Fits one version into its column in two stages: the font shrinks from 20 pixels, a pixel at
    // a time, down to 11 at the least, and whatever is still too wide then loses its middle to an
    // ellipsis. Both columns are sized separately, so a long version on one side leaves the other
    // side at full size.
    static void paintColumn(QPainter &painter, const QRectF &area, const QString &caption, const QString &version,
                            const QColor &versionColor)
    {
        painter.setFont(theme::font(12, QFont::Medium));
        painter.setPen(theme::white(0.5));
        painter.drawText(QRectF(area.left(), 16, area.width(), 18), Qt::AlignCenter, caption);
        QFont versionFont = theme::monospaceFont(20, QFont::DemiBold);
        // These metrics keep measuring the starting size. They decide whether to shrink at all;
        // the fresh measurement inside the loop is what ends it once the text fits.
        const QFontMetricsF metrics(versionFont);
        // A long version shrinks rather than running into the arrow.
        while (metrics.horizontalAdvance(version) > area.width() - 8 && versionFont.pixelSize() > 11) {
            versionFont.setPixelSize(versionFont.pixelSize() - 1);
            if (QFontMetricsF(versionFont).horizontalAdvance(version) <= area.width() - 8)
                break;
        }
        painter.setFont(versionFont);
        painter.setPen(versionColor);
        // The 8 points taken off the width are the 4 of padding on each side, the same allowance
        // the shrinking loop measures against.
        painter.drawText(QRectF(area.left() + 4, 38, area.width() - 8, 30), Qt::AlignCenter,
                         QFontMetricsF(versionFont).elidedText(version, Qt::ElideMiddle, area.width() - 8));
    }

    QString m_current;
    QString m_offered;
};

// A rounded card that paints its own tint; its layout holds the content.
class TintedCard : public QWidget
{
public:
    // Fill and outline are fixed for the card's lifetime; there is no setter, so a different tint
    // needs a new card.
    TintedCard(const QColor &fill, const QColor &outline, qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_fill(fill)
        , m_outline(outline)
        , m_radius(radius)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintRoundedFill(painter, rect(), m_radius, m_fill, m_outline);
    }

private:
    QColor m_fill;
    QColor m_outline;
    qreal m_radius;
};

// A tinted row: a symbol and a message in the tint's colour.
TintedCard *messageRow(const QString &symbol, const QColor &color, TextLabel **text, QWidget *parent)
{
    auto *row = new TintedCard(theme::faded(color, 0.12), theme::faded(color, 0.3), 10, parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    // Aligned to the top so the symbol stays beside the first line when the message wraps.
    layout->addWidget(new SymbolMark(symbol, color, 16, QFont::DemiBold, row), 0, Qt::AlignTop);
    *text = (new TextLabel(QString(), theme::text::detail, color, row))->wrapping(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(*text, 1);
    return row;
}

// "Update Now": the accent gradient, a down arrow or, while installing, a spinner.
FilledButton *updateNowButton(QWidget *parent)
{
    auto *button = new FilledButton(QStringLiteral("Update Now"), theme::accent(), parent);
    button->setGradientEnd(theme::accentGradientEnd());
    button->setOutline(0.1, 0.25);
    button->setSymbol(QStringLiteral("arrow.down.circle.fill"));
    button->setMarkSide(18);
    // Seen during an installation, when setInput disables the button and turns on its spinner.
    button->setDisabledOpacity(0.7);
    button->setFixedHeight(46);
    return button;
}

} // namespace

// Creates every widget, including those the first state hides, so setInput never has to add or
// remove any. The actions are taken by value and moved into the click handlers at the end.
UpdateAvailableView::UpdateAvailableView(Actions actions, QWidget *parent)
    : QWidget(parent)
{
    // The view paints no background of its own, which leaves what is behind it visible.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QWidget;
    m_scroll = clearScrollArea(column, this);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(columnInset, 20, columnInset, 24);
    // This spacing separates the visible blocks; a hidden row takes up neither height nor spacing
    // in a box layout, so the error and warning rows leave no gap.
    layout->setSpacing(blockSpacing);
    // A short page sits in the middle of the panel.
    layout->addStretch(1);
    layout->addWidget(new Logo(column), 0, Qt::AlignHCenter);

    auto *heading = new QWidget(column);
    auto *headingLayout = new QVBoxLayout(heading);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    headingLayout->setSpacing(8);
    m_title = (new TextLabel(QString(), theme::text::pageTitle, Qt::white, heading))->wrapping();
    headingLayout->addWidget(m_title);
    headingLayout->addWidget(
        (new TextLabel(QStringLiteral("A new version of Wenu is ready"), {16}, theme::white(0.6), heading))
            ->wrapping());
    layout->addWidget(heading);

    m_versions = new VersionsCard(column);
    layout->addWidget(m_versions);

    auto *notesCard = new TintedCard(theme::white(0.06), theme::white(0.1), 14, column);
    auto *notesLayout = new QVBoxLayout(notesCard);
    notesLayout->setContentsMargins(16, 14, 16, 14);
    notesLayout->setSpacing(8);
    notesLayout->addWidget((new TextLabel(QStringLiteral("What's New"), theme::text::heading, Qt::white, notesCard))
                               ->wrapping(Qt::AlignLeft));
    m_notes = (new TextLabel(QString(), theme::text::body, theme::white(0.8), nullptr))
                  ->wrapping(Qt::AlignLeft | Qt::AlignTop);
    // Plain text with 4 points between lines. The member is a QLabel, so a screen
    // reader hears Qt's name for it: the text without the markup.
    m_notes->setTextFormat(Qt::RichText);
    m_notesScroll = clearScrollArea(m_notes, notesCard);
    m_notesFade = new QGraphicsOpacityEffect(m_notesScroll);
    // Off until fitNotes finds text that is cut, so short notes are drawn without a mask.
    m_notesFade->setEnabled(false);
    m_notesScroll->setGraphicsEffect(m_notesFade);
    notesLayout->addWidget(m_notesScroll);
    layout->addWidget(notesCard);

    // messageRow also fills m_errorText here, which setInput writes to afterwards.
    m_error = messageRow(QStringLiteral("exclamationmark.circle.fill"), theme::systemRed(), &m_errorText, column);
    layout->addWidget(m_error);

    auto *buttons = new QWidget(column);
    auto *buttonLayout = new QVBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(12);
    m_update = updateNowButton(buttons);
    // "Skip for now": the same width, quieter.
    m_skip = new ChipButton(QStringLiteral("Skip for now"), QString(),
                            {{14, QFont::Medium}, 12, 0.06, 0.1, 0.12, 0.75, 1.0}, 42, buttons);
    buttonLayout->addWidget(m_update);
    buttonLayout->addWidget(m_skip);
    layout->addWidget(buttons);

    // The warning's text never changes, so its label is needed only here and no member keeps it.
    // The row itself is kept to be shown or hidden.
    TextLabel *warningText = nullptr;
    m_warning = messageRow(QStringLiteral("exclamationmark.triangle.fill"), theme::updateRequiredOrange(), &warningText,
                           column);
    warningText->setText(QStringLiteral("This update is required to continue using Wenu"));
    layout->addWidget(m_warning);
    layout->addStretch(1);

    // The "Later" pill in the page's top trailing corner.
    m_later = new ChipButton(QStringLiteral("Later"), QStringLiteral("clock"),
                             {theme::text::fieldLabel, -1, 0.1, 0.16, 0.15, 0.85, 0.85, 10, 5}, 28, this);
    onClick(m_update, std::move(actions.updateNow));
    onClick(m_skip, std::move(actions.skipForNow));
    onClick(m_later, std::move(actions.later));
    // Comes last because setInput touches nearly all the widgets made above. The empty input gives
    // a defined start: not forced, not installing, and both message rows hidden.
    setInput(Input());
}

// The button still exists during a forced update and is merely hidden. Returning null keeps a
// caller from using it then, and the answer follows the latest setInput.
QAbstractButton *UpdateAvailableView::skipButton() const
{
    return m_input.forced ? nullptr : m_skip;
}

QAbstractButton *UpdateAvailableView::laterButton() const
{
    return m_input.forced ? nullptr : m_later;
}

// Replaces the whole state: a field left at its default clears what was shown before, so callers
// pass a complete Input each time.
void UpdateAvailableView::setInput(const Input &input)
{
    m_input = input;
    m_title->setText(input.title);
    m_title->setColor(input.forced ? theme::updateRequiredOrange() : QColor(Qt::white));
    // The member is declared as a plain QWidget because VersionsCard is local to this source file.
    // The cast holds as long as the constructor assigns nothing else to it.
    static_cast<VersionsCard *>(m_versions)->setVersions(input.currentVersion, input.newVersion);
    // Escaping has to come before the line breaks are put in, or the breaks would be escaped too
    // and show up as text. "a<b", a newline and "c" become "a&lt;b<br>c".
    QString notes = input.releaseNotes.toHtmlEscaped();
    notes.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    m_notes->setText(QStringLiteral("<div style=\"line-height: 125%\">") + notes + QStringLiteral("</div>"));
    // Must follow setText, since the height is measured from the new text.
    fitNotes();
    m_errorText->setText(input.errorMessage.value_or(QString()));
    // The row depends on whether a message is present, not on its length: an error holding an
    // empty string still shows the row.
    m_error->setVisible(input.errorMessage.has_value());
    m_update->setBusy(input.installing);
    m_update->setEnabled(!input.installing);
    m_skip->setVisible(!input.forced);
    m_later->setVisible(!input.forced);
    m_warning->setVisible(input.forced);
}

// Sets the height of the notes' scroll area from the view's own width, so it doesn't depend on
// whether the column's layout has run yet.
void UpdateAvailableView::fitNotes()
{
    // The notes scroll on their own beyond 150 points; a cut line fades out
    // instead of ending in half a glyph.
    const int notesWidth = width() - 2 * columnInset - 32;
    if (notesWidth <= 0)
        return;
    const int full = m_notes->heightForWidth(notesWidth);
    const int shown = std::min(notesMaxHeight, full);
    m_notesScroll->setFixedHeight(shown);
    m_notesFade->setEnabled(full > shown);
    // The mask fades over the last 28 points of the visible height. Notes 200 high are shown at
    // 150 and fade from 122 to 150; notes 100 high are shown whole, and the mask set here has no
    // effect while the effect is disabled.
    QLinearGradient fade(0, shown - 28, 0, shown);
    fade.setColorAt(0, Qt::black);
    fade.setColorAt(1, Qt::transparent);
    m_notesFade->setOpacityMask(fade);
}

void UpdateAvailableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The view has no layout of its own, so its scroll area has to be sized by hand.
    m_scroll->setGeometry(rect());
    // The pill floats over the page, 16 from its top and trailing edges.
    m_later->move(width() - 16 - m_later->width(), 16);
    // The scroll area covers the whole view, so the pill has to be above it to be seen and
    // clicked.
    m_later->raise();
    fitNotes();
}

} // namespace wenu
