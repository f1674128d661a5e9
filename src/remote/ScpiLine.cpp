// The line splitter's scanner: quotes and blocks are followed byte by byte, so that a LF inside
// a block does not end the line.
#include "remote/ScpiLine.h"

#include <utility>

namespace kamre::remote {

void LineSplitter::append(char c)
{
    if (m_overrun) return;
    if (m_line.size() >= m_max) {
        m_overrun = true;
        m_line = QByteArray();
        return;
    }
    m_line.append(c);
}

void LineSplitter::finish(const std::function<void(const Line&)>& onLine)
{
    if (m_crAtEnd && !m_overrun) m_line.chop(1);
    Line line;
    line.overrun = m_overrun;
    line.text = std::exchange(m_line, QByteArray());
    m_overrun = false;
    m_crAtEnd = false;
    m_state = State::Normal;
    if (line.overrun || !line.text.isEmpty()) onLine(line);
}

void LineSplitter::feed(QByteArrayView bytes, const std::function<void(const Line&)>& onLine)
{
    for (const char c : bytes) {
        bool again = true;
        while (again) {
            again = false;
            switch (m_state) {
            case State::Normal:
                if (c == '\n') {
                    finish(onLine);
                    break;
                }
                if (c == '"' || c == '\'') {
                    m_quote = c;
                    m_state = State::Quote;
                } else if (c == '#') {
                    m_state = State::Hash;
                }
                append(c);
                m_crAtEnd = c == '\r';
                break;
            case State::Quote:
                if (c == '\n') {
                    finish(onLine); // an unterminated string: the parser reports it
                    break;
                }
                if (c == m_quote) m_state = State::Normal;
                append(c);
                m_crAtEnd = false;
                break;
            case State::Hash:
                if (c >= '1' && c <= '9') {
                    m_lengthDigits = c - '0';
                    m_blockLeft = 0;
                    m_state = State::BlockLength;
                    append(c);
                    m_crAtEnd = false;
                } else {
                    m_state = State::Normal;
                    again = true;
                }
                break;
            case State::BlockLength:
                if (c >= '0' && c <= '9') {
                    m_blockLeft = m_blockLeft * 10 + (c - '0');
                    append(c);
                    m_crAtEnd = false;
                    if (--m_lengthDigits == 0)
                        m_state = m_blockLeft > 0 ? State::BlockData : State::Normal;
                } else {
                    m_state = State::Normal; // not a block header: the parser reports it
                    again = true;
                }
                break;
            case State::BlockData:
                append(c);
                m_crAtEnd = false;
                if (--m_blockLeft == 0) m_state = State::Normal;
                break;
            }
        }
    }
}

} // namespace kamre::remote
