#pragma once

#include <QWidget>

class QLabel;

namespace wenu {

class SymbolButton;

// The period's caption between a chevron back and a chevron forward; forward
// is dimmed and refused at the current period.
class PeriodNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit PeriodNavigator(QWidget *parent = nullptr);

    void setPeriod(const QString &caption, bool canGoForward);
    QString caption() const;
    SymbolButton *previousButton() const { return m_previous; }
    SymbolButton *nextButton() const { return m_next; }

Q_SIGNALS:
    void previousRequested();
    void nextRequested();

private:
    SymbolButton *m_previous;
    QLabel *m_caption;
    SymbolButton *m_next;
};

} // namespace wenu
