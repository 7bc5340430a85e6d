/*
 * Listens to its content widget's resize and show events and emits the height when it differs from
 * the last one reported.
 */
#include "panel/controls/MeasuredHeightReader.h"

#include <QEvent>
#include <QWidget>

namespace wenu {

MeasuredHeightReader::MeasuredHeightReader(HeightKey key, QWidget *content)
    : QObject(content)
    , m_key(key)
    , m_content(content)
{
    content->installEventFilter(this);
}

bool MeasuredHeightReader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        report();
    return QObject::eventFilter(watched, event);
}

void MeasuredHeightReader::report()
{
    // m_height starts at 0, so content first shown with no height emits nothing.
    const qreal height = m_content->height();
    if (height == m_height)
        return;
    m_height = height;
    Q_EMIT heightChanged(height);
}

} // namespace wenu
