/*
 * Records drawing steps as a list of variants and replays them in order, so later steps paint over
 * earlier ones. Adding a block copies its steps in with shifted positions, which leaves one flat
 * list however deeply blocks were nested. The size is kept apart from the steps: adding to a block
 * never changes it, so whoever builds the block sets it.
 */
#include "screens/chatrender/PaintedBlock.h"

#include "panel/theme/Symbols.h"

#include <QPainter>
#include <QStringList>

namespace wenu {

namespace {

// Merges several lambdas into one callable, so std::visit picks the lambda by the step's type. A
// new Step alternative without a matching lambda fails to compile at each visit.
template <class... Fs>
struct Overloaded : Fs...
{
    using Fs::operator()...;
};
// Lets Overloaded{...} take its template arguments from the lambdas it is given.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace

void PaintedBlock::addSurface(const QRectF &rect, const GlassSurface &surface)
{
    m_steps.push_back(Surface{rect, surface});
}

void PaintedBlock::addCapsule(const QRectF &rect, const QColor &fill)
{
    // A radius of half the height makes the ends full half circles: 12 for a capsule 24 high.
    addSurface(rect, {fill, Qt::transparent, rect.height() / 2, 0});
}

void PaintedBlock::addEllipse(const QRectF &rect, const QColor &fill)
{
    m_steps.push_back(Ellipse{rect, fill});
}

void PaintedBlock::addDivider(const QRectF &rect, const QColor &color)
{
    // Only the rectangle's left, top and width count; its height is replaced by 1.
    addSurface(QRectF(rect.left(), rect.top(), rect.width(), 1), {color, Qt::transparent, 0, 0});
}

void PaintedBlock::addSymbol(const QString &name, const QRectF &box, const QColor &color, QFont::Weight weight)
{
    m_steps.push_back(Symbol{name, box, color, weight});
}

void PaintedBlock::addText(const TextBox &text, const QPointF &topLeft, const QColor &color)
{
    m_steps.push_back(Text{text, topLeft, color});
}

// Takes the step by value, so the source block keeps its own positions and can be added again
// elsewhere.
PaintedBlock::Step PaintedBlock::moved(Step step, const QPointF &offset)
{
    std::visit(Overloaded{
                   [&](Surface &s) { s.rect.translate(offset); },
                   [&](Ellipse &e) { e.rect.translate(offset); },
                   [&](Symbol &s) { s.box.translate(offset); },
                   [&](Text &t) { t.topLeft += offset; },
               },
               step);
    return step;
}

void PaintedBlock::addBlock(const PaintedBlock &block, const QPointF &offset)
{
    m_steps.reserve(m_steps.size() + block.m_steps.size());
    for (const Step &step : block.m_steps)
        m_steps.push_back(moved(step, offset));
}

void PaintedBlock::paint(QPainter &painter, const QPointF &origin) const
{
    // The saved state brings back the caller's origin, pen, brush and render hints once the steps
    // have changed them.
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Step &step : m_steps) {
        std::visit(Overloaded{
                       [&](const Surface &s) {
                           // Square surfaces without an outline, dividers among them, are filled
                           // directly, which touches neither pen nor brush. The rest go through
                           // the surface's own painting.
                           if (s.look.radius <= 0 && s.look.lineWidth <= 0)
                               painter.fillRect(s.rect, s.look.fill);
                           else
                               s.look.paint(painter, s.rect);
                       },
                       [&](const Ellipse &e) {
                           painter.setPen(Qt::NoPen);
                           painter.setBrush(e.fill);
                           painter.drawEllipse(e.rect);
                       },
                       [&](const Symbol &s) { paintSymbol(painter, s.name, s.box, s.color, s.weight); },
                       [&](const Text &t) { t.box.paint(painter, t.topLeft, t.color); },
                   },
                   step);
    }
    painter.restore();
}

// Texts of added blocks are included, because their steps were copied into this list.
QStringList PaintedBlock::texts() const
{
    QStringList result;
    for (const Step &step : m_steps) {
        if (const auto *text = std::get_if<Text>(&step))
            result.append(text->box.text());
    }
    return result;
}

} // namespace wenu
