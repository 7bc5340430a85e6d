#include "backend/rows/RowArrayRuns.h"

#include "backend/rows/RowCodec.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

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

// Which of 64 bytes are quotes, backslashes, opening and closing brackets.
struct BlockBits
{
    std::uint64_t quotes = 0;
    std::uint64_t backslashes = 0;
    std::uint64_t opens = 0;
    std::uint64_t closes = 0;
};

#if defined(__SSE2__)
BlockBits blockBits(const char *data)
{
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // '[' and ']' are '{' and '}' but for one bit.
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    BlockBits bits;
    for (int part = 0; part < 4; ++part) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16 * part));
        const __m128i folded = _mm_or_si128(block, caseBit);
        const auto mask = [part](__m128i equal) {
            return std::uint64_t(unsigned(_mm_movemask_epi8(equal))) << (16 * part);
        };
        bits.quotes |= mask(_mm_cmpeq_epi8(block, quote));
        bits.backslashes |= mask(_mm_cmpeq_epi8(block, backslash));
        bits.opens |= mask(_mm_cmpeq_epi8(folded, open));
        bits.closes |= mask(_mm_cmpeq_epi8(folded, close));
    }
    return bits;
}
#endif

// Inside a row, most of the reply is read 64 bytes at a time: in a block with
// no backslash only the depth and the string state move, found from its bit
// masks, up to the bracket that ends the row. How many bytes of the block at
// i were read so: 0 when it is to be read byte by byte.
qsizetype skipInsideRow(const char *data, qsizetype i, qsizetype size, int &depth, bool &inString)
{
#if defined(__SSE2__)
    if (depth < 2 || i + 64 > size || (i > 0 && data[i - 1] == '\\'))
        return 0;
    const BlockBits bits = blockBits(data + i);
    if (bits.backslashes)
        return 0;
    // Every byte from an opening quote up to its closing one.
    std::uint64_t quoted = bits.quotes;
    for (int shift = 1; shift < 64; shift *= 2)
        quoted ^= quoted << shift;
    if (inString)
        quoted = ~quoted;
    const std::uint64_t opens = bits.opens & ~quoted;
    const std::uint64_t closes = bits.closes & ~quoted;
    // A block holds few brackets: followed one by one, they tell the depth
    // and where the row may end; the bracket that brings the depth down to
    // the array's own is read byte by byte, with what follows it.
    int reached = depth;
    for (std::uint64_t brackets = opens | closes; brackets; brackets &= brackets - 1) {
        const int at = std::countr_zero(brackets);
        reached += (opens >> at) & 1 ? 1 : -1;
        if (reached == 1) {
            depth = 2;
            inString = false;
            return at;
        }
    }
    depth = reached;
    inString = (quoted >> 63) != 0;
    return 64;
#else
    Q_UNUSED(data);
    Q_UNUSED(i);
    Q_UNUSED(size);
    Q_UNUSED(depth);
    Q_UNUSED(inString);
    return 0;
#endif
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
    // A block that could not be read at once is read byte by byte to its end,
    // or until the next row begins.
    qsizetype bytewiseUntil = i;
    while (i < size && m_shape != Shape::malformed) {
        if (i >= bytewiseUntil) {
            if (const qsizetype skipped = skipInsideRow(data, i, size, m_depth, m_inString)) {
                i += skipped;
                continue;
            }
            bytewiseUntil = i + 64;
        }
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
                m_rows.append({m_next, i});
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
                if (m_expect == Expect::commaOrEnd)
                    m_rows.append({m_next, i});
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
        case '{':
            if (++m_depth == 2)
                bytewiseUntil = i + 1; // a row begins
            break;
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

QByteArray RowArrayRuns::takeRun(QByteArray spare, QList<RowSpan> *rows)
{
    if (rows) {
        // Each row without the blanks around it, which are the answer's layout.
        *rows = std::exchange(m_rows, {});
        for (RowSpan &row : *rows) {
            while (row.begin < row.end && isBlank(m_pending.at(row.begin)))
                ++row.begin;
            while (row.end > row.begin && isBlank(m_pending.at(row.end - 1)))
                --row.end;
        }
    } else {
        m_rows.clear();
    }
    if (m_cut == m_rowsStart) {
        QByteArray none;
        none.reserve(2 + rowDecoderPadding);
        return none.append("[]");
    }
    // The rows are handed over where they stand, framed by the bracket before
    // them and one in place of the comma after them; the row still arriving
    // moves to a buffer of its own, behind a byte that becomes its bracket.
    QByteArray rest = std::move(spare);
    rest.truncate(0);
    rest.append(' ').append(QByteArrayView(m_pending).sliced(m_next));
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
