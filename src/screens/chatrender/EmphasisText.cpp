#include "screens/chatrender/EmphasisText.h"

namespace wenu {

EmphasisText boldMarkdownText(QStringView text)
{
    EmphasisBuilder builder;
    builder.append(text);
    return builder.result();
}

void EmphasisBuilder::append(QStringView piece)
{
    for (const QChar c : piece)
        appendChar(c);
}

// Markers are found left to right without overlapping, so "***" is a marker
// and a plain "*"; a lone "*" is shown until the next character decides.
void EmphasisBuilder::appendChar(QChar c)
{
    const QChar star(u'*');
    if (m_pendingStar && c == star) {
        m_pendingStar = false;
        m_text.chop(1);
        if (!m_openedAt) {
            m_openedAt = m_text.size();
        } else {
            if (m_text.size() > *m_openedAt)
                m_closed.append({*m_openedAt, m_text.size() - *m_openedAt});
            m_openedAt.reset();
        }
        return;
    }
    m_pendingStar = c == star;
    m_text.append(c);
}

} // namespace wenu
