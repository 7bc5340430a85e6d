// The yardstick of panel_first_paint_bench: a bare frameless, translucent Qt
// window over the whole screen, as the panel's window is, that prints
// "first-paint" once its first frame is painted and shown, as the program does.

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace {

QEvent::Type firstFrameShown()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_painted)
            return;
        m_painted = true;
        QCoreApplication::postEvent(this, new QEvent(firstFrameShown()), Qt::HighEventPriority);
    }
    bool event(QEvent *event) override
    {
        if (event->type() != firstFrameShown())
            return QWidget::event(event);
        std::fputs("first-paint\n", stdout);
        std::fflush(stdout);
        return true;
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    return app.exec();
}
