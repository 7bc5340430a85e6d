#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QStringList>

namespace wenu {

// The applications' icons at one size, looked up in the icon theme a few at a
// time while the program is idle: the theme's first lookups and the images'
// decoding cost the list's first frame more than a frame.
class AppIcons : public QObject
{
    Q_OBJECT

public:
    explicit AppIcons(QSize size, QObject *parent = nullptr);

    // The named icon once loaded; until then, and for a name the theme does
    // not know, a null pixmap. A name not yet loaded is queued.
    QPixmap icon(const QString &name, qreal devicePixelRatio);

Q_SIGNALS:
    // Some queued icons are loaded: whoever painted placeholders paints again.
    void loaded();

private:
    void scheduleLoad();
    void loadSome();

    QSize m_size;
    qreal m_devicePixelRatio = 1;
    QHash<QString, QPixmap> m_icons;
    QStringList m_queue;
    bool m_scheduled = false;
};

} // namespace wenu
