#include "backend/rows/RowArrayRuns.h"

#include "backend/rows/RowCodec.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wenu {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The next quote from `from` on, or -1. Most texts of a row are a few words,
// so a call of memchr for each would cost more than the search.
qsizetype nextQuote(const char *data, qsizetype from, qsizetype size)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(block, quote)))
            return i + __builtin_ctz(unsigned(found));
    }
#endif
    const void *found = std::memchr(data + i, '"', std::size_t(size - i));
    return found ? static_cast<const char *>(found) - data : -1;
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
            const qsizetype at = nextQuote(data, i, size);
            if (at < 0) {
                i = size;
                break;
            }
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
    if (m_cut == m_rowsStart) {
        QByteArray none;
        none.reserve(2 + rowDecoderPadding);
        return none.append("[]");
    }
    // The rows are handed over where they stand, framed by the bracket before
    // them and one in place of the comma after them; the row still arriving
    // moves to a buffer of its own, behind a byte that becomes its bracket.
    QByteArray rest = QByteArrayView(m_pending).sliced(m_next).toByteArray().prepend(' ');
    QByteArray run = std::exchange(m_pending, std::move(rest));
    run[m_rowsStart - 1] = '[';
    run[m_cut] = ']';
    run.truncate(m_cut + 1);
    if (run.capacity() < run.size() + rowDecoderPadding)
        run.reserve(run.size() + rowDecoderPadding);
    m_scanned -= m_next - 1;
    m_rowsStart = m_cut = m_next = 1;
    return run;
}

} // namespace wenu
