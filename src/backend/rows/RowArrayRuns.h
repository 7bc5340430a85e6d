#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace wenu {

// Where one row of a run lies in it: [begin, end), without the blanks around it.
struct RowSpan
{
    qsizetype begin;
    qsizetype end;
};

// A JSON array of rows that arrives in pieces, cut into runs of whole rows as
// they come: each run is an array of its own, padded for the row decoder, so
// that a large list is decoded while the rest is on its way and no piece is
// kept once it is taken. Only the array's frame is read here (strings,
// brackets, the commas between rows); the decoder checks each run. An answer
// that is no array is kept whole, for the decoder to report.
class RowArrayRuns
{
public:
    enum class Shape {
        unknown, // nothing but blanks yet
        array, // an array, open or closed
        notAnArray, // kept whole: wholeAnswer()
        malformed, // brackets that do not match, or text after the array
    };

    void append(QByteArrayView bytes);

    Shape shape() const { return m_shape; }
    // The array closed with nothing but blanks after it.
    bool isClosed() const { return m_shape == Shape::array && m_closed; }
    // Bytes of whole rows waiting to be taken.
    qsizetype wholeRowBytes() const { return m_cut - m_rowsStart; }
    // The whole rows waiting, as one array ("[]" when none), and forgets them;
    // the bytes still to come go on in spare's memory, when it has room. rows,
    // if given, gets where each row lies in the run.
    QByteArray takeRun(QByteArray spare = {}, QList<RowSpan> *rows = nullptr);
    // Of an answer that is no array: all of it.
    QByteArray wholeAnswer() const { return m_pending; }

private:
    // What may come next between the array's rows. A row must be an object or
    // an array here (a bare number or word is malformed).
    enum class Expect { firstRowOrEnd, row, commaOrEnd };

    void scan(qsizetype from);
    void fail() { m_shape = Shape::malformed; }

    Shape m_shape = Shape::unknown;
    QByteArray m_pending; // what has not been taken
    qsizetype m_scanned = 0; // of m_pending, read up to here
    qsizetype m_rowsStart = 0; // where the first row not taken starts
    qsizetype m_cut = 0; // the end of the last whole row
    qsizetype m_next = 0; // past the comma or bracket after it
    QList<RowSpan> m_rows; // the whole rows waiting, in m_pending, blanks and all
    Expect m_expect = Expect::firstRowOrEnd;
    int m_depth = 0; // 1 inside the array itself
    bool m_inString = false;
    bool m_closed = false;
};

} // namespace wenu
