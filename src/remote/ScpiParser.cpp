// The program message parser and the command table's matcher.
#include "remote/ScpiParser.h"

#include <utility>

namespace kamre::remote {

namespace {

// Units one line may hold; a line with more is a command error as a whole.
constexpr int kMaxUnits = 256;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}
bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The end of the quoted string starting at s[i] (one past its closing quote; a doubled quote is
// one quote of the text), or -1 when it is not closed.
qsizetype stringEnd(QByteArrayView s, qsizetype i)
{
    const char q = s[i];
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] != q) continue;
        if (j + 1 < s.size() && s[j + 1] == q) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return -1;
}

// The end of the definite-length block starting at s[i] ('#'), or -1 when s[i] starts no
// complete block. "#0" (the indefinite form) is no block here.
qsizetype blockEnd(QByteArrayView s, qsizetype i)
{
    if (i + 1 >= s.size() || s[i + 1] < '1' || s[i + 1] > '9') return -1;
    const int digits = s[i + 1] - '0';
    if (i + 2 + digits > s.size()) return -1;
    qsizetype length = 0;
    for (int k = 0; k < digits; ++k) {
        const char c = s[i + 2 + k];
        if (!isDigit(c)) return -1;
        length = length * 10 + (c - '0');
    }
    const qsizetype start = i + 2 + digits;
    if (length > s.size() - start) return -1;
    return start + length;
}

// Where a string or a block starting at i ends (the index after it; -1 when it is not closed or
// not complete); i itself when neither starts there.
qsizetype dataEnd(QByteArrayView s, qsizetype i)
{
    const char c = s[i];
    if (c == '"' || c == '\'') return stringEnd(s, i);
    if (c == '#' && i + 1 < s.size() && isDigit(s[i + 1])) return blockEnd(s, i);
    return i;
}

// Cuts s at the separator outside strings and blocks, stopping once it holds more than limit
// parts. A string that is not closed or a block that is not complete gives false (the parts
// before it are kept).
bool cut(QByteArrayView s, char separator, std::vector<QByteArrayView>* parts, int limit)
{
    qsizetype begin = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (const qsizetype e = dataEnd(s, i); e != i) {
            if (e < 0) return false;
            i = e;
        } else if (c == separator) {
            parts->push_back(s.sliced(begin, i - begin));
            if (static_cast<int>(parts->size()) > limit) return true;
            begin = ++i;
        } else {
            ++i;
        }
    }
    parts->push_back(s.sliced(begin));
    return true;
}

// s without its leading blanks (trailing ones are left to paramIsWellFormed, which knows where a
// block's data end).
QByteArrayView trimmedStart(QByteArrayView s)
{
    qsizetype b = 0;
    while (b < s.size() && isBlank(s[b])) ++b;
    return s.sliced(b);
}

// One parameter: its text from the first non-blank to the last byte of its last element (the
// closing quote, the block's last byte or the last character), and whether it is well formed:
// not empty, strings closed, blocks complete, and outside them printable ASCII and blanks only.
bool paramIsWellFormed(QByteArrayView s, QByteArrayView* text)
{
    s = trimmedStart(s);
    qsizetype end = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (const qsizetype e = dataEnd(s, i); e != i) {
            if (e < 0) return false;
            i = end = e;
        } else if (isBlank(c)) {
            ++i;
        } else if (static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F) {
            end = ++i;
        } else {
            return false;
        }
    }
    *text = s.first(end);
    return end > 0;
}

struct Header {
    bool common = false;
    bool absolute = false;
    bool query = false;
    std::vector<CommandTable::Node> nodes;
};

// Reads the header at the front of a unit; *rest is what follows it (parameters). False on a
// syntax error. A suffix beyond kMaxHeaderSuffix is kept as kMaxHeaderSuffix + 1.
bool readHeader(QByteArrayView unit, Header* h, QByteArrayView* rest)
{
    qsizetype i = 0;
    const qsizetype n = unit.size();
    auto readNode = [&]() -> bool {
        if (i >= n || !isLetter(unit[i])) return false;
        CommandTable::Node node;
        while (i < n && (isLetter(unit[i]) || isDigit(unit[i]) || unit[i] == '_')) {
            node.word.append(upper(unit[i]));
            ++i;
        }
        qsizetype m = node.word.size();
        while (m > 0 && isDigit(node.word[m - 1])) --m;
        node.mnemonicLength = m;
        if (m < node.word.size()) {
            int value = 0;
            for (qsizetype k = m; k < node.word.size() && value <= kMaxHeaderSuffix; ++k)
                value = value * 10 + (node.word[k] - '0');
            node.suffix = value <= kMaxHeaderSuffix ? value : kMaxHeaderSuffix + 1;
        }
        h->nodes.push_back(std::move(node));
        return true;
    };

    if (i < n && unit[i] == '*') {
        h->common = true;
        ++i;
        if (!readNode()) return false;
        h->nodes.back().word.prepend('*');
        h->nodes.back().mnemonicLength = h->nodes.back().word.size();
        h->nodes.back().suffix = 1;
    } else {
        if (i < n && unit[i] == ':') {
            h->absolute = true;
            ++i;
        }
        if (!readNode()) return false;
        while (i < n && unit[i] == ':') {
            ++i;
            if (!readNode()) return false;
        }
    }
    if (i < n && unit[i] == '?') {
        h->query = true;
        ++i;
    }
    if (i < n && !isBlank(unit[i])) return false;
    *rest = unit.sliced(i);
    return true;
}

} // namespace

CommandTable::CommandTable(std::vector<CommandEntry> entries) : m_entries(std::move(entries))
{
    for (const CommandEntry& e : m_entries) {
        Compiled c;
        QByteArrayView text(e.header);
        c.common = text.startsWith('*');
        if (text.startsWith(':')) text = text.sliced(1);
        qsizetype begin = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != ':') continue;
            QByteArrayView node = text.sliced(begin, i - begin);
            Pattern p;
            if (node.endsWith('#')) {
                p.suffix = true;
                node.chop(1);
            }
            for (const char ch : node) p.longForm.append(upper(ch));
            // The short form is the part before the first lower-case letter.
            qsizetype k = 0;
            while (k < node.size() && !(node[k] >= 'a' && node[k] <= 'z')) ++k;
            p.shortForm = p.longForm.first(k);
            c.nodes.push_back(std::move(p));
            begin = i + 1;
        }
        m_compiled.push_back(std::move(c));
    }
}

bool CommandTable::nodeMatches(const Pattern& p, const Node& n, int* suffix)
{
    if (!p.suffix) {
        *suffix = 1;
        return n.word == p.shortForm || n.word == p.longForm;
    }
    const QByteArrayView mnemonic = QByteArrayView(n.word).first(n.mnemonicLength);
    *suffix = n.suffix;
    return mnemonic == p.shortForm || mnemonic == p.longForm;
}

const CommandEntry* CommandTable::find(bool common, const std::vector<Node>& nodes,
                                       std::vector<int>* suffixes) const
{
    for (std::size_t e = 0; e < m_compiled.size(); ++e) {
        const Compiled& c = m_compiled[e];
        if (c.common != common || c.nodes.size() != nodes.size()) continue;
        std::vector<int> found;
        bool all = true;
        for (std::size_t k = 0; k < nodes.size() && all; ++k) {
            int suffix = 1;
            all = nodeMatches(c.nodes[k], nodes[k], &suffix);
            if (c.nodes[k].suffix) found.push_back(suffix);
        }
        if (!all) continue;
        if (suffixes) *suffixes = std::move(found);
        return &m_entries[e];
    }
    return nullptr;
}

std::vector<Command> parseLine(const CommandTable& table, QByteArrayView line)
{
    std::vector<Command> out;
    auto fail = [&out](ScpiError e) {
        Command c;
        c.error = e;
        out.push_back(std::move(c));
        return out;
    };

    std::vector<QByteArrayView> units;
    // One more than the limit may be the empty unit after a last ';'.
    const bool complete = cut(line, ';', &units, kMaxUnits + 1);
    if (complete && !units.empty() && trimmedStart(units.back()).isEmpty()) units.pop_back();
    if (static_cast<int>(units.size()) > kMaxUnits) return fail(ScpiError::CommandError);
    // The units before a broken string or block still run; the broken one is the error.
    if (!complete) units.push_back(QByteArrayView());

    std::vector<CommandTable::Node> branch;
    for (std::size_t u = 0; u < units.size(); ++u) {
        const QByteArrayView unit = trimmedStart(units[u]);
        if (!complete && u + 1 == units.size()) return fail(ScpiError::SyntaxError);
        Header h;
        QByteArrayView rest;
        if (!readHeader(unit, &h, &rest)) return fail(ScpiError::SyntaxError);

        std::vector<CommandTable::Node> nodes;
        if (!h.common && !h.absolute && u > 0) nodes = branch;
        for (CommandTable::Node& n : h.nodes) nodes.push_back(std::move(n));
        if (!h.common) {
            branch = nodes;
            branch.pop_back();
        }

        Command c;
        c.query = h.query;
        c.entry = table.find(h.common, nodes, &c.suffixes);
        if (!c.entry) return fail(ScpiError::UndefinedHeader);
        for (const int suffix : c.suffixes)
            if (suffix < 1 || suffix > kMaxHeaderSuffix)
                return fail(ScpiError::HeaderSuffixOutOfRange);
        const Form wanted = h.query ? Form::Query : Form::Set;
        if ((static_cast<int>(c.entry->forms) & static_cast<int>(wanted)) == 0)
            return fail(ScpiError::UndefinedHeader);
        const ParamCount count = h.query ? c.entry->queryParams : c.entry->setParams;

        std::vector<QByteArrayView> params;
        if (!trimmedStart(rest).isEmpty()) {
            if (!cut(rest, ',', &params, count.max)) return fail(ScpiError::SyntaxError);
        }
        if (static_cast<int>(params.size()) > count.max)
            return fail(ScpiError::ParameterNotAllowed);
        for (const QByteArrayView p : params) {
            QByteArrayView text;
            if (!paramIsWellFormed(p, &text)) return fail(ScpiError::SyntaxError);
            c.params.push_back(text.toByteArray());
        }
        if (static_cast<int>(c.params.size()) < count.min) return fail(ScpiError::MissingParameter);
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace kamre::remote
