// Cutting a client's byte stream into SCPI lines: a line ends at LF (a CR before it is dropped),
// except inside a definite-length block `#<n><len><bytes>`, whose bytes are data whatever they are.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <functional>

namespace kamre::remote {

struct Line {
    QByteArray text;      // without the terminator; empty when overrun
    bool overrun = false; // longer than the limit: its bytes were dropped (-363 for the client)
};

// Keeps at most one partial line of at most maxBytes; bytes beyond are dropped up to the end of
// that line, which is then reported as overrun. Memory stays bounded whatever arrives.
class LineSplitter {
public:
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    explicit LineSplitter(qsizetype maxBytes = kMaxLineBytes) : m_max(maxBytes) {}

    // Takes the bytes as they arrived (any split) and calls onLine for each line they complete,
    // in order. Lines with no bytes at all are skipped.
    void feed(QByteArrayView bytes, const std::function<void(const Line&)>& onLine);
    // Bytes kept of the line not yet complete.
    qsizetype pending() const { return m_line.size(); }

private:
    enum class State : std::uint8_t { Normal, Quote, Hash, BlockLength, BlockData };

    void append(char c);
    void finish(const std::function<void(const Line&)>& onLine);

    qsizetype m_max;
    QByteArray m_line;
    bool m_overrun = false;
    bool m_crAtEnd = false; // the last byte is a CR outside a block (a CR LF ending)
    State m_state = State::Normal;
    char m_quote = 0;
    int m_lengthDigits = 0;
    std::int64_t m_blockLeft = 0;
};

} // namespace kamre::remote
