#pragma once

#include "panel/controls/TextLabel.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace wenu {

class DrawerHeightFit;
class InsightCardsView;
class InsightsDrawer;
class SymbolButton;

// The "Notifications" drawer on screen: title with the count badge, close
// button and hint line, then the loading row, the error with "Try Again", the
// cards or the empty state. Escape closes it. It shows the InsightsDrawer's
// state and hands every input to it.
class InsightsDrawerWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxHeight = 700;

    InsightsDrawerWidget(InsightsDrawer &drawer, std::function<void()> onClose, QWidget *parent = nullptr);

    QLabel *badge() const { return m_badge; }
    SymbolButton *closeButton() const { return m_close; }
    QWidget *loadingRow() const { return m_loading; }
    QWidget *errorBlock() const { return m_error; }
    QLabel *errorText() const { return m_errorText; }
    QPushButton *retryButton() const { return m_retry; }
    QWidget *emptyBlock() const { return m_empty; }
    InsightCardsView *cards() const { return m_cards; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void heightChanged(int height);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();

    InsightsDrawer &m_drawer;
    std::function<void()> m_onClose;
    QWidget *m_frame;
    QWidget *m_header;
    QLabel *m_badge;
    SymbolButton *m_close;
    QWidget *m_loading;
    QWidget *m_error;
    TextLabel *m_errorText;
    QPushButton *m_retry;
    QWidget *m_empty;
    QScrollArea *m_scroll;
    InsightCardsView *m_cards;
    DrawerHeightFit *m_heightFit;
};

} // namespace wenu
