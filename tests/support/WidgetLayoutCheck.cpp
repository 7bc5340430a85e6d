/*
 * Finds layout mistakes by comparing the global rectangles of widgets and returns each as a
 * readable line. layoutFaults first walks from every text-bearing widget up to root, narrowing its
 * rectangle to what the widgets around it leave visible, then compares the remaining rectangles
 * pair by pair. scrollHintFaults checks a hint against the scroll position and edges of its area.
 * Both only read the widgets, so layout must be settled before they are called.
 */
#include "support/WidgetLayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>

namespace wenu {

namespace {

// The text a widget shows, or nothing for a widget that shows none.
QString shownText(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return label->text();
    // A button without text, such as one with only an icon, is represented by its accessible name.
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text().isEmpty() ? button->accessibleName() : button->text();
    if (const auto *line = qobject_cast<const QLineEdit *>(&widget))
        return line->text().isEmpty() ? line->placeholderText() : line->text();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(&widget))
        return edit->toPlainText().isEmpty() ? edit->placeholderText() : edit->toPlainText();
    return {};
}

QString nameOf(const QWidget &widget)
{
    // Both values go into one arg call, so a "%1" inside the shown text is not taken for a
    // placeholder.
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget.metaObject()->className()), shownText(widget).left(40));
}

bool isViewport(const QWidget &widget)
{
    // Scroll bars are also children of the area, so having a scroll area as parent is not enough.
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget.parentWidget());
    return area && area->viewport() == &widget;
}

QRect globalRect(const QWidget &widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

struct ShownText
{
    const QWidget *widget;
    QRect visible; // global
};

} // namespace

QStringList layoutFaults(const QWidget &root)
{
    QStringList faults;
    QList<ShownText> shown;
    // Faults give positions relative to root, which do not depend on where the window sits on the
    // desktop.
    const QPoint origin = root.mapToGlobal(QPoint(0, 0));
    for (const QWidget *widget : root.findChildren<const QWidget *>()) {
        // isVisible is also false when a parent is hidden, so texts on hidden pages are skipped.
        if (!widget->isVisible() || shownText(*widget).isEmpty())
            continue;
        const int line = widget->fontMetrics().height();
        if (widget->height() < line)
            faults << QStringLiteral("%1 is %2 px high, less than a line of %3 px")
                          .arg(nameOf(*widget))
                          .arg(widget->height())
                          .arg(line);
        QRect visible = globalRect(*widget);
        bool scrolledAway = false;
        for (const QWidget *around = widget->parentWidget(); around; around = around->parentWidget()) {
            const QRect bounds = globalRect(*around);
            // Take a viewport 50 px high at y 0: a label at y 40 with height 20 keeps 10 visible
            // pixels, while one at y 60 keeps none and takes no part in the overlap check.
            if (isViewport(*around)) {
                visible &= bounds;
                scrolledAway = visible.isEmpty();
                if (scrolledAway)
                    break;
            } else if (!bounds.contains(visible)) {
                faults << QStringLiteral("%1 (%2) is cut by %3 (%4)")
                              .arg(nameOf(*widget), rectText(visible.translated(-origin)),
                                   QString::fromLatin1(around->metaObject()->className()),
                                   rectText(bounds.translated(-origin)));
                // Clipping after the report keeps outer widgets from repeating it: a 120 px label
                // in a 100 px panel that fills a 100 px window is reported once, for the panel.
                visible &= bounds;
            }
            if (around == &root)
                break;
        }
        if (!scrolledAway)
            shown.append({widget, visible});
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Starting at i + 1 visits each pair once and never pairs a widget with itself.
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const ShownText &a = shown[i];
            const ShownText &b = shown[j];
            // A child lies over its parent by design, so nested widgets are not an overlap.
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                continue;
            if (a.visible.intersects(b.visible))
                faults << QStringLiteral("%1 overlaps %2").arg(nameOf(*a.widget), nameOf(*b.widget));
        }
    }
    return faults;
}

QStringList scrollHintFaults(const QAbstractScrollArea &area, const QWidget &hint)
{
    QStringList faults;
    const QScrollBar *bar = area.verticalScrollBar();
    // The maximum is the value at the very end of the content, so it equals the value when all of
    // it fits or the end is reached.
    const bool more = bar->value() < bar->maximum();
    if (hint.property("pointsDown").toBool() != more)
        faults << (more ? QStringLiteral("more lies below, but the hint does not say so")
                        : QStringLiteral("nothing lies below, but the hint points down"));
    // With nothing below, the hint's place and height do not matter.
    if (!more)
        return faults;
    const QRect edge = globalRect(area);
    const QRect shown = globalRect(hint);
    // QRect::bottom() is the last row inside: an area at y 100 with height 50 ends at 149, so the
    // hint must start at 150.
    if (shown.top() != edge.bottom() + 1 || shown.left() != edge.left() || shown.width() != edge.width())
        faults << QStringLiteral("the hint (%1) is not right under the area (%2)").arg(rectText(shown), rectText(edge));
    if (shown.height() < 8)
        faults << QStringLiteral("the hint is only %1 px high").arg(shown.height());
    return faults;
}

} // namespace wenu
