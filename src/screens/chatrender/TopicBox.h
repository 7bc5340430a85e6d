#pragma once

#include "model/DynamicInsight.h"
#include "screens/chatrender/PaintedBlock.h"

#include <QWidget>

#include <functional>

namespace wenu {

// What a conversation started from an insight is about: "Current Topic" and
// the insight's text, never cut short.
PaintedBlock layOutInsightTopicBox(const DynamicInsight &insight, qreal width);
// The topic of a conversation started from a welcome action.
PaintedBlock layOutBehaviorTopicBox(const QString &title, qreal width);

// Shows one of the two boxes above the conversation, as tall as its width needs.
class TopicBox : public QWidget
{
    Q_OBJECT
public:
    explicit TopicBox(QWidget *parent = nullptr);

    void showInsight(const DynamicInsight &insight);
    void showBehavior(const QString &title);
    // The box's texts, for its accessible description and for tests.
    QStringList texts() const { return m_block.texts(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    std::function<PaintedBlock(qreal)> m_layout;
    PaintedBlock m_block;
};

} // namespace wenu
