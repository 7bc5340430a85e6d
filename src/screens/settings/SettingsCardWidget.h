#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace wenu {

class SettingsCardHeader;

// A collapsible card of the settings page: a header row (symbol, title and a
// chevron that points down while open) over its content. The owner keeps the
// open state; a click asks it to change through onToggle.
class SettingsCardWidget : public QWidget
{
    Q_OBJECT

public:
    SettingsCardWidget(const QString &title, const QString &icon, QWidget *content,
                       std::function<void(bool open)> onToggle, QWidget *parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsCardHeader *m_header;
    QWidget *m_content;
    bool m_expanded = false;
};

} // namespace wenu
