#pragma once

#include <QWidget>

class QLabel;

namespace wenu {

class AccessibilityStep;
class AnimatedValue;
class FilledButton;
class NotificationsStep;
class SymbolMark;
class TextButton;
class TextLabel;
class VoiceInputStep;
namespace onboarding {
class TintedBox;
} // namespace onboarding

// The notifications page: the sample notification, what the permission is
// for, how to allow it, and Allow, Continue or "Skip for now".
class NotificationsPageView : public QWidget
{
    Q_OBJECT

public:
    explicit NotificationsPageView(NotificationsStep &step, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();

    NotificationsStep &m_step;
    QWidget *m_sample;
    AnimatedValue *m_sampleIn;
    onboarding::TintedBox *m_instructions;
    QWidget *m_granted;
    FilledButton *m_allow;
    FilledButton *m_continue;
    TextButton *m_skip;
};

// The voice input page: the microphone and speech recognition rows, how to
// enable the one still missing, and its settings, Continue or "Skip for now".
class VoiceInputPageView : public QWidget
{
    Q_OBJECT

public:
    explicit VoiceInputPageView(VoiceInputStep &step, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();

    VoiceInputStep &m_step;
    SymbolMark *m_badge;
    QWidget *m_microphoneRow;
    QWidget *m_speechRow;
    QWidget *m_instructions;
    TextLabel *m_heading;
    TextLabel *m_toggleLine;
    FilledButton *m_settings;
    FilledButton *m_continue;
    TextButton *m_skip;
};

// The accessibility page: why the permission matters, how to grant it, and
// "Open System Settings", Continue or "Skip for now".
class AccessibilityPageView : public QWidget
{
    Q_OBJECT

public:
    explicit AccessibilityPageView(AccessibilityStep &step, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();

    AccessibilityStep &m_step;
    SymbolMark *m_badge;
    QWidget *m_instructions;
    QWidget *m_granted;
    FilledButton *m_settings;
    FilledButton *m_continue;
    TextButton *m_skip;
};

} // namespace wenu
