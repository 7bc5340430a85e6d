#pragma once

#include "base/ManualClock.h"

#include <QWidget>

namespace wenu {

class ChatListModel;
class ListeningOverlay;

// Every card variant, bubble and indicator of the chat in panel-wide columns
// on a wallpaper, as the chat screen shows them. Replies come from the
// devstack's assistant stand-in; a manual clock stops one reply mid-typing.
class ChatGalleryPage : public QWidget
{
    Q_OBJECT
public:
    explicit ChatGalleryPage(QWidget *parent = nullptr);

    // Puts the pointer over the hovered button and the listening tint over its
    // column; call once the window is up and laid out.
    void settle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *conversation(ChatListModel *model, QWidget *above = nullptr);
    QWidget *column(const QString &title, QWidget *content);

    ManualClock m_clock;
    QList<QWidget *> m_hovered;
    ListeningOverlay *m_overlay = nullptr;
};

} // namespace wenu
