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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *panelsColumn();
    QWidget *headerColumn();
    QWidget *buttonsColumn();
    QWidget *formsColumn();
    QWidget *openFormsColumn();

    PanelViewModel *m_fullModel;
};

} // namespace wenu
