#pragma once

#include "model/PanelSections.h"

#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;

namespace wenu {

class AnimatedValue;
class RevealingContent;
class SectionTitleButton;

// A titled section that the owner opens and closes: clicking the title asks
// the owner through onToggle; the section follows setExpanded. While closed
// only the title row shows and the header buttons are hidden and take no clicks.
class CollapsibleSectionContainer : public QWidget
{
    Q_OBJECT
public:
    CollapsibleSectionContainer(CollapsibleSection section, bool isExpanded, std::function<void()> onToggle,
                                QWidget *content, QWidget *headerButtons = nullptr, QWidget *parent = nullptr);

    CollapsibleSection section() const { return m_section; }
    QString title() const;
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool isHovering() const { return m_hovering; }

    QWidget *titleButton() const;
    QWidget *headerButtons() const { return m_headerButtons; }
    RevealingContent *body() const { return m_body; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeHeaderButtons();

    CollapsibleSection m_section;
    bool m_expanded;
    bool m_hovering = false;
    std::function<void()> m_onToggle;
    SectionTitleButton *m_title;
    QWidget *m_titleRow;
    QWidget *m_headerButtons;
    QGraphicsOpacityEffect *m_headerOpacity = nullptr;
    AnimatedValue *m_reveal; // 0 closed, 1 open: slides and fades the header buttons
    RevealingContent *m_body;
};

} // namespace wenu
