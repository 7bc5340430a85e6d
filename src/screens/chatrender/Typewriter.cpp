/*
 * Reveals a text piece by piece on a repeating timer, handing just the new piece to the emphasis
 * builder at each tick. Starting a run and showing a text whole both pass through stop and
 * resetShown, so timer, boundary finder and counters change together. The reset also raises the
 * run number, which step compares after emitting.
 */
#include "screens/chatrender/Typewriter.h"

#include <QPointer>

namespace wenu {

Typewriter::Typewriter(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{ }

void Typewriter::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    start();
}

void Typewriter::start()
{
    stop();
    resetShown();
    m_graphemes.emplace(QTextBoundaryFinder::Grapheme, m_text);
    m_timer = m_clock.repeating(tickInterval, this, [this] { step(); });
    Q_EMIT displayedChanged();
}

void Typewriter::stop()
{
    if (m_timer)
        m_timer->cancel();
    m_timer.reset();
    m_graphemes.reset();
}

void Typewriter::showWhole(const QString &text)
{
    stop();
    m_text = text;
    resetShown();
    m_shown.append(m_text);
    m_shownUnits = m_text.size();
    Q_EMIT displayedChanged();
}

bool Typewriter::isCompletionStyle() const
{
    return displayed().startsWith(u'\u2713');
}

void Typewriter::resetShown()
{
    ++m_runNumber;
    m_shown = EmphasisBuilder();
    m_shownUnits = 0;
    m_shownCharacters = 0;
    m_lineCount = 1;
    m_lastScrollLine = 0;
}

// A handler may restart, stop or delete the typewriter; after each report the
// step goes on only while its run is still the current one.
void Typewriter::step()
{
    const QPointer<Typewriter> self(this);
    const quint64 run = m_runNumber;
    auto runEnded = [&] { return !self || m_runNumber != run; };

    const qsizetype next = m_graphemes ? m_graphemes->toNextBoundary() : -1;
    // Also taken when the finder returns -1, past the end or on empty text. Stopping first lets
    // handlers see isTyping as false.
    if (next <= m_shownUnits) {
        stop();
        Q_EMIT progress();
        if (runEnded())
            return;
        Q_EMIT animationComplete();
        return;
    }
    const QStringView character = QStringView(m_text).sliced(m_shownUnits, next - m_shownUnits);
    m_shown.append(character);
    m_shownUnits = next;
    ++m_shownCharacters;
    m_lineCount += character.count(u'\n');
    Q_EMIT displayedChanged();
    if (runEnded())
        return;
    // The last line starts at 0 and the count at 1, so a run's first character reports progress
    // too.
    if (m_lineCount > m_lastScrollLine || m_shownCharacters % progressEvery == 0) {
        m_lastScrollLine = m_lineCount;
        Q_EMIT progress();
    }
}

} // namespace wenu
