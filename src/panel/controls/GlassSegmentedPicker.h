#pragma once

#include "panel/controls/OptionList.h"
#include "panel/controls/PaintedControls.h"

#include <QColor>
#include <QWidget>

namespace wenu {

class AnimatedValue;

// A row of equal segments, one per option; the segment equal to the selection
// is marked in the accent colour. A click selects its option, even the
// selected one again. Each segment reaches screen readers as a button named
// after its label. To the keyboard the row is one stop, as a group of radio
// buttons is: the arrows select the option beside, Space or Return the one
// with the ring again.
class GlassSegmentedPicker : public QWidget, public PaintedControls
{
    Q_OBJECT
public:
    GlassSegmentedPicker(const QVariant &selection, OptionList options, const QColor &accentColor,
                         QWidget *parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);
    int selectedIndex() const;
    QRect segmentRect(int index) const;
    int segmentCount() const { return m_options.options.size(); }

    QSize sizeHint() const override;

    QStringList paintedChildren(const QString &parentKey) const override;
    std::optional<PaintedControl> paintedControl(const QString &key) const override;
    void pressPaintedControl(const QString &key) override;

Q_SIGNALS:
    // The picker's write to its binding.
    void selectionChanged(const QVariant &selection);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void syncMarks();
    void choose(int index);

    QVariant m_selection;
    OptionList m_options;
    QColor m_accent;
    QList<AnimatedValue *> m_marks;
};

} // namespace wenu
