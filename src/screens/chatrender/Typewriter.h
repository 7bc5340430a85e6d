#pragma once

#include "base/Clock.h"
#include "screens/chatrender/EmphasisText.h"

#include <QObject>
#include <QString>
#include <QTextBoundaryFinder>

#include <chrono>
#include <optional>

namespace wenu {

// Types a reply out one user-perceived character (grapheme cluster) per tick:
// an accented letter of two code points, an emoji with its modifiers, a flag
// or a CR LF pair each appear in one step. Keeps the emphasis of what is shown
// up to date at the cost of the new character, so a tick costs the same at the
// end of a long reply as at its start.
class Typewriter : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds tickInterval{12};
    // Progress is also reported every this many characters.
    static constexpr qsizetype progressEvery = 50;

    explicit Typewriter(Clock &clock = Clock::current(), QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    // A different text starts a new run from its first character; the same
    // text changes nothing.
    void setText(const QString &text);
    // Starts a run from the beginning (the reply came into view).
    void start();
    // Ends the run without reporting anything (the reply went out of view).
    void stop();
    // Shows text whole at once, without a run or its reports.
    void showWhole(const QString &text);

    bool isTyping() const { return bool(m_timer); }
    QStringView displayed() const { return QStringView(m_text).first(m_shownUnits); }
    qsizetype displayedLength() const { return m_shownUnits; }
    const EmphasisBuilder &shown() const { return m_shown; }
    // A reply that reports a finished action shows in green from its first character.
    bool isCompletionStyle() const;
    // Counts runs, so a layout of an earlier run is never taken for this one's.
    quint64 runNumber() const { return m_runNumber; }

Q_SIGNALS:
    void displayedChanged();
    // The shown text grew by a line, reached a multiple of progressEvery
    // characters, or was shown in full (once, before animationComplete).
    void progress();
    void animationComplete();

private:
    void step();
    void resetShown();

    Clock &m_clock;
    QString m_text;
    std::optional<QTextBoundaryFinder> m_graphemes;
    Clock::TimerPtr m_timer;
    EmphasisBuilder m_shown;
    qsizetype m_shownUnits = 0;
    qsizetype m_shownCharacters = 0;
    qsizetype m_lineCount = 1;
    qsizetype m_lastScrollLine = 0;
    quint64 m_runNumber = 0;
};

} // namespace wenu
