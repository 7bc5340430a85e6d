#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace wenu {

class UpdatePrompt;

// The program's own update page, in place of the panel's content: the title,
// the running and the offered version, the release notes, "Update Now" and,
// for an update that is not forced, "Skip for now" and the "Later" pill. A
// forced update has no way to put it off and says why. It follows the
// prompt, which must outlive it.
class UpdateAvailableView : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateAvailableView(UpdatePrompt &prompt, QWidget *parent = nullptr);

    QAbstractButton *updateButton() const { return m_update; }
    // Null while the update is forced.
    QAbstractButton *skipButton() const;
    QAbstractButton *laterButton() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *notesLabel() const { return m_notes; }
    QWidget *errorRow() const { return m_error; }
    QWidget *warningRow() const { return m_warning; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeLater();

    UpdatePrompt &m_prompt;
    QScrollArea *m_scroll;
    QLabel *m_title;
    QWidget *m_versions;
    QLabel *m_notes;
    QWidget *m_error;
    QLabel *m_errorText;
    QAbstractButton *m_update;
    QAbstractButton *m_skip;
    QWidget *m_warning;
    QAbstractButton *m_later;
};

} // namespace wenu
