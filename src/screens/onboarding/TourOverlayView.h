#pragma once

#include <QWidget>

namespace wenu {

class AnimatedValue;
class FilledButton;
class TourCard;

// The guided tour's card in the middle of the window, with no backdrop: it
// grows and fades in, and fades out between steps. It fills its parent and
// reports whether it is on screen, since only then may the window take the
// mouse everywhere. Escape ends the tour as its last step does.
class TourOverlayView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 380;

    // card is taken over.
    TourOverlayView(TourCard *card, QWidget *parent);

    TourCard &card() const { return *m_card; }
    FilledButton *nextButton() const { return m_next; }
    QRect cardRect() const;

Q_SIGNALS:
    void onScreenChanged(bool onScreen);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void place();
    int cardHeight() const;

    TourCard *m_card;
    AnimatedValue *m_in;
    FilledButton *m_next;
};

} // namespace wenu
