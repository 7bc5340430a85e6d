#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QLayout;
class QScrollArea;
class QVBoxLayout;

namespace wenu {

class DrawerHeightFit;
class TextLabel;

class DeleteConfirmation;
class EntityButton;
class HeaderLink;
class ScrollHint;
class SymbolButton;

// The frame of the project, habit and note drawers: a header row, the form in
// a scroll view, the buttons below, on the drawers' glass, never taller than
// 580. Escape closes it; it reports its height whenever its content changes.
class EntityDrawer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxHeight = 580;

    EntityDrawer(const QString &accessibleName, int contentSpacing, QWidget *parent = nullptr);

    // A title with the close button ("xmark"), or "Back" with a dimmed title.
    void useTitleHeader(const QString &title, std::function<void()> onClose);
    void useBackHeader(const QString &title, std::function<void()> onBack);
    // Escape's action when the header has none of its own.
    void setEscapeAction(std::function<void()> action) { m_onEscape = std::move(action); }
    QHBoxLayout *headerRow() const { return m_headerRow; }
    // What stays in view under the header while the content scrolls.
    void addFixedTop(QWidget *widget);
    void addFixedTop(QLayout *layout);
    QVBoxLayout *content() const { return m_content; }
    void addButton(EntityButton *button);
    // The alert before a delete: title, message, "Cancel" and "Delete".
    void confirmDelete(const QString &title, const QString &message, std::function<void()> onDelete);
    DeleteConfirmation *confirmation() const { return m_confirmation; }
    QScrollArea *scroll() const { return m_scroll; }
    ScrollHint *scrollHint() const { return m_scrollHint; }
    SymbolButton *closeButton() const { return m_close; }
    HeaderLink *backButton() const { return m_back; }

    // Follows the drawer column; a showing that starts gives true.
    bool markShown(bool shown);
    // close, for a write started now: it runs only while this showing lasts,
    // so a late answer never closes the drawer opened after it.
    std::function<void()> closeForThisShowing(std::function<void()> close);

    QSize sizeHint() const override;
    // A labelled field: the label above the control.
    static QWidget *labelled(const QString &label, QWidget *control);

Q_SIGNALS:
    void heightChanged(int height);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_frame;
    QHBoxLayout *m_headerRow;
    QWidget *m_fixedBlock;
    QVBoxLayout *m_fixedTop;
    QScrollArea *m_scroll;
    QWidget *m_form;
    QVBoxLayout *m_content;
    QVBoxLayout *m_buttons;
    SymbolButton *m_close = nullptr;
    HeaderLink *m_back = nullptr;
    ScrollHint *m_scrollHint;
    DeleteConfirmation *m_confirmation;
    std::function<void()> m_onEscape;
    DrawerHeightFit *m_heightFit;
    bool m_shown = false;
    quint64 m_showing = 0;
};

// The alert laid over a drawer before something is deleted.
class DeleteConfirmation : public QWidget
{
    Q_OBJECT

public:
    explicit DeleteConfirmation(QWidget *parent = nullptr);
    void ask(const QString &title, const QString &message, std::function<void()> onDelete);
    QString title() const;
    QString message() const;
    EntityButton *cancelButton() const { return m_cancel; }
    EntityButton *deleteButton() const { return m_delete; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab goes round its buttons, not on to the form under it.
    bool focusNextPrevChild(bool next) override;

private:
    void dismiss();

    TextLabel *m_title;
    TextLabel *m_message;
    EntityButton *m_cancel;
    EntityButton *m_delete;
    QWidget *m_card;
    std::function<void()> m_onDelete;
    QPointer<QWidget> m_opener;
};

} // namespace wenu
