#pragma once

#include "panel/controls/OptionList.h"

#include <QColor>
#include <QWidget>

namespace wenu {

class AnimatedValue;

// A row of equal segments, one per option; the segment equal to the selection
// is marked in the accent colour. A click selects its option, even the
// selected one again.
class GlassSegmentedPicker : public QWidget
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

Q_SIGNALS:
    // The picker's write to its binding.
    void selectionChanged(const QVariant &selection);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void syncMarks();

    QVariant m_selection;
    OptionList m_options;
    QColor m_accent;
    QList<AnimatedValue *> m_marks;
};

} // namespace wenu
