#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace wenu {

class AnimatedValue;
class WaveformView;

// What the caller hands the call-to-action button on every update.
struct CTAButtonConfig
{
    QString title;
    std::optional<QString> systemName;
    QColor backgroundColor;
    QColor textColor;
    std::optional<QColor> borderColor;
    qreal borderWidth = 1;
    qreal fontSize = 13;
    QFont::Weight fontWeight = QFont::Normal;
    bool isLoading = false;
    std::optional<QString> loadingTitle;
    bool isActive = false;
    std::optional<QString> activeTitle;
    qreal verticalPadding = 8;
    bool isListening = false;

    bool operator==(const CTAButtonConfig &) const = default;
};

// The footer's large button: a caption that follows loading and active states,
// a waveform and a sweeping light while the microphone listens. It never
// changes its own states and stays clickable in all of them.
class CTAButton : public PlainButton
{
    Q_OBJECT
public:
    explicit CTAButton(const CTAButtonConfig &config, QWidget *parent = nullptr);

    // Loading wins over active; a missing alternative title keeps `title`.
    static QString captionFor(const CTAButtonConfig &config);

    const CTAButtonConfig &config() const { return m_config; }
    void setConfig(const CTAButtonConfig &config);
    QString caption() const { return captionFor(m_config); }
    qreal shimmerPhase() const;
    bool isShowingWaveform() const;

    QColor currentFill() const;
    QColor currentOutline() const;
    qreal currentOutlineWidth() const;
    QColor currentContentColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void syncListening(bool wasListening);
    void startSweep();

    CTAButtonConfig m_config;
    WaveformView *m_waveform;
    AnimatedValue *m_shimmer;
};

} // namespace wenu
