#pragma once

#include "panel/controls/TextLabel.h"

#include "panel/controls/FilledButton.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QGraphicsOpacityEffect;
class QLabel;
class QScrollArea;

namespace wenu {

// The program's own update page, in place of the panel's content: the title,
// the running and the offered version, the release notes, "Update Now" and,
// for an update that is not forced, "Skip for now" and the "Later" pill. A
// forced update has no way to put it off and says why. It shows what it is
// given and hands the clicks back.
class UpdateAvailableView : public QWidget
{
    Q_OBJECT

public:
    struct Input
    {
        QString title; // "Update Required" or "Update Available"
        bool forced = false;
        QString currentVersion;
        QString newVersion; // "—" when none is known
        QString releaseNotes; // plain text
        std::optional<QString> errorMessage;
        bool installing = false;
    };
    struct Actions
    {
        std::function<void()> updateNow;
        std::function<void()> skipForNow;
        std::function<void()> later;
    };

    explicit UpdateAvailableView(Actions actions, QWidget *parent = nullptr);

    void setInput(const Input &input);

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
    void fitNotes();

    Input m_input;
    QScrollArea *m_scroll;
    TextLabel *m_title;
    QWidget *m_versions;
    QLabel *m_notes;
    QScrollArea *m_notesScroll;
    QGraphicsOpacityEffect *m_notesFade;
    QWidget *m_error;
    TextLabel *m_errorText;
    FilledButton *m_update;
    QAbstractButton *m_skip;
    QWidget *m_warning;
    QAbstractButton *m_later;
};

} // namespace wenu
