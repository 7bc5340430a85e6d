#pragma once

#include <QWidget>

namespace wenu::panel {

class ContentView;
class GlassButton;

// The root view's one alert: "Error", the message and "OK", over any screen.
// It follows the state's error message and clears it when dismissed.
class ErrorAlertWidget : public QWidget
{
    Q_OBJECT

public:
    ErrorAlertWidget(ContentView &view, QWidget *parent = nullptr);

    // Where the card sits: centred on this rectangle (the panel).
    void setAnchor(const QRect &anchor);
    QString message() const { return m_message; }
    GlassButton *okButton() const { return m_ok; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QRect cardRect() const;
    int messageHeight() const;

    ContentView &m_view;
    GlassButton *m_ok;
    QString m_message;
    QRect m_anchor;
};

} // namespace wenu::panel
