#pragma once

#include "panel/controls/TextLabel.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace wenu {

class DrawerHeightFit;

class GlassTextField;
class PlainButton;
class SessionDetail;
class SessionFiguresView;
class SessionTimelineView;
class SymbolButton;

// The work-session drawer on screen: the detail page of one stored session on
// the drawers' glass: the header with delete and close, the name row that
// renames in place, the figures and the timeline, in a scroll area that
// fades out at the bottom. Escape closes. It shows the detail's state and
// hands every input to it.
class WorkSessionDrawer : public QWidget
{
    Q_OBJECT

public:
    explicit WorkSessionDrawer(SessionDetail &detail, QWidget *parent = nullptr);

    static constexpr int maxHeight = 700;

    QSize sizeHint() const override;
    // Plays the timeline's entrance, as when the drawer opens.
    void playEntrance();

    PlainButton *deleteButton() const { return m_delete; }
    PlainButton *closeButton() const { return m_close; }
    QLabel *nameText() const { return m_nameText; }
    SymbolButton *editButton() const { return m_edit; }
    GlassTextField *nameField() const { return m_nameField; }
    SymbolButton *confirmButton() const { return m_confirm; }
    SymbolButton *cancelButton() const { return m_cancel; }
    QLabel *nameError() const { return m_nameError; }
    SessionFiguresView *figuresView() const { return m_figures; }
    SessionTimelineView *timelineView() const { return m_timeline; }

Q_SIGNALS:
    // The drawer's content wants another height.
    void heightChanged(int height);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildBody();
    void sync();

    SessionDetail &m_detail;
    QWidget *m_frame;
    PlainButton *m_delete;
    PlainButton *m_close;
    QScrollArea *m_scroll;
    QWidget *m_body = nullptr;
    QStackedWidget *m_nameRow = nullptr;
    QLabel *m_nameText = nullptr;
    SymbolButton *m_edit = nullptr;
    GlassTextField *m_nameField = nullptr;
    SymbolButton *m_confirm = nullptr;
    SymbolButton *m_cancel = nullptr;
    TextLabel *m_nameError = nullptr;
    SessionFiguresView *m_figures = nullptr;
    SessionTimelineView *m_timeline = nullptr;
    DrawerHeightFit *m_heightFit;
};

} // namespace wenu
