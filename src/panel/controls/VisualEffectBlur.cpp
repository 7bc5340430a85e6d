/*
 * Fills its rectangle with the theme's glass material. The material, blending mode and radius are
 * stored and can be read back, but do not alter the painting. paintMaterial is static, so other
 * painters can use the same fill without a widget.
 */
#include "panel/controls/VisualEffectBlur.h"

#include "panel/theme/GlassSurface.h"

#include <QPainter>

namespace wenu {

VisualEffectBlur::VisualEffectBlur(Material material, BlendingMode blendingMode, std::optional<qreal> blurRadius,
                                   QWidget *parent)
    : QWidget(parent)
    , m_material(material)
    , m_blendingMode(blendingMode)
    , m_blurRadius(blurRadius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VisualEffectBlur::update(Material material, BlendingMode blendingMode, std::optional<qreal> blurRadius)
{
    m_material = material;
    m_blendingMode = blendingMode;
    if (blurRadius)
        m_blurRadius = blurRadius;
    // Qualified because the three-argument update hides QWidget's own.
    QWidget::update();
}

void VisualEffectBlur::paintMaterial(QPainter &painter, const QRectF &rect)
{
    paintGlassMaterial(painter, rect);
}

void VisualEffectBlur::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintMaterial(painter, rect());
}

} // namespace wenu
