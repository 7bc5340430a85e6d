#pragma once

#include <QWidget>

namespace wenu {

// Stands where the panel's content view will go: the panel column with the
// program's name, so the running program shows where its panel is.
class PanelPlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit PanelPlaceholder(QWidget *parent = nullptr);
    void setStatusText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_status;
};

} // namespace wenu
