#pragma once

#include <QWidget>

#include <optional>

namespace wenu {

// Stand-in for the platform's blur material: without a compositor the panel
// cannot blur what lies behind it, so the surface is a painted translucent
// fill dark enough for white text. The material settings are kept for when a
// real blur is available.
class VisualEffectBlur : public QWidget
{
    Q_OBJECT
public:
    enum class Material { hudWindow };
    enum class BlendingMode { behindWindow, withinWindow };

    explicit VisualEffectBlur(Material material = Material::hudWindow,
                              BlendingMode blendingMode = BlendingMode::behindWindow,
                              std::optional<qreal> blurRadius = std::nullopt, QWidget *parent = nullptr);

    Material material() const { return m_material; }
    BlendingMode blendingMode() const { return m_blendingMode; }
    // A radius once set stays when a later update passes none.
    std::optional<qreal> blurRadius() const { return m_blurRadius; }
    void update(Material material, BlendingMode blendingMode, std::optional<qreal> blurRadius);

    // Paints the material's fill into rect (clip first for rounded shapes).
    static void paintMaterial(QPainter &painter, const QRectF &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Material m_material;
    BlendingMode m_blendingMode;
    std::optional<qreal> m_blurRadius;
};

} // namespace wenu
