#include "backend/rows/RowArrayRuns.h"

#include "backend/rows/RowCodec.h"

#include <cstring>

namespace wenu {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

void RowArrayRuns::append(QByteArrayView bytes)
{
    if (m_shape == Shape::malformed || bytes.isEmpty())
        return;
    m_pending.append(bytes);
    if (m_shape != Shape::notAnArray)
        scan(m_scanned);
}

void RowArrayRuns::scan(qsizetype from)
{
    const char *data = m_pending.constData();
    const qsizetype size = m_pending.size();
    qsizetype i = from;
    while (i < size && m_shape != Shape::malformed) {
        if (m_inString) {
            // The closing quote is the first one after an even run of backslashes.
            const void *quote = std::memchr(data + i, '"', std::size_t(size - i));
            if (!quote) {
                i = size;
                break;
            }
            const qsizetype at = static_cast<const char *>(quote) - data;
            qsizetype backslashes = 0;
            while (data[at - 1 - backslashes] == '\\')
                ++backslashes;
            m_inString = backslashes % 2 != 0;
            i = at + 1;
            continue;
        }
        const char c = data[i];
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (m_shape == Shape::unknown) {
            if (c != '[') {
                m_shape = Shape::notAnArray;
                return;
            }
            m_shape = Shape::array;
            m_depth = 1;
            m_rowsStart = m_cut = m_next = i + 1;
            m_expect = Expect::firstRowOrEnd;
            ++i;
            continue;
        }
        if (m_closed) {
            fail(); // text after the array
            break;
        }
        if (m_depth == 1) {
            if (c == ',') {
                if (m_expect != Expect::commaOrEnd) {
                    fail();
                    break;
                }
                m_cut = i;
                m_next = i + 1;
                m_expect = Expect::row;
                ++i;
                continue;
            }
            if (c == ']') {
                if (m_expect == Expect::row) {
                    fail(); // a comma before the end
                    break;
                }
                m_cut = i;
                m_next = i + 1;
                m_depth = 0;
                m_closed = true;
                ++i;
                continue;
            }
            if (m_expect == Expect::commaOrEnd) {
                fail(); // two rows without a comma, or a row that is no object or array
                break;
            }
            m_expect = Expect::commaOrEnd;
        }
        switch (c) {
        case '"': m_inString = true; break;
        case '[':
        case '{': ++m_depth; break;
        case ']':
        case '}':
            if (--m_depth < 1)
                fail();
            break;
        default: break;
        }
        ++i;
    }
    m_scanned = i;
}

QByteArray RowArrayRuns::takeRun()
{
    QByteArray run;
    const qsizetype rows = m_cut - m_rowsStart;
    run.reserve(rows + 2 + rowDecoderPadding);
    run.append('[');
    run.append(m_pending.constData() + m_rowsStart, rows);
    run.append(']');
    // What the rows taken held goes now; a row still arriving stays.
    const qsizetype taken = m_next;
    m_pending = m_pending.sliced(taken);
    m_scanned -= taken;
    m_rowsStart = m_cut = m_next = 0;
    return run;
}

} // namespace wenu
