#pragma once

#include <QWidget>

namespace wenu {

class PanelViewModel;

// One page showing every panel control in each of its states, on a backdrop
// that stands for the desktop behind the translucent panel.
class GalleryPage : public QWidget
{
    Q_OBJECT
public:
    explicit GalleryPage(QWidget *parent = nullptr);

    // Puts the pointer over the controls that show their hover look; call once
    // the window is up, as showing it sends them a leave.
    void applyHover();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *panelsColumn();
    QWidget *headerColumn();
    QWidget *shellCard();
    QWidget *buttonsColumn();
    QWidget *formsColumn();
    QWidget *openFormsColumn();
    QWidget *updatePageColumn(bool forced);
    void hover(QWidget *widget);

    PanelViewModel *m_fullModel;
    QList<QWidget *> m_hovered;
};

} // namespace wenu
