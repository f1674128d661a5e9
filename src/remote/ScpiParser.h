// SCPI program messages: one line cut into its units at ';', each unit's header resolved (short
// and long forms, numeric suffixes, the branch of the previous header) and matched against a
// command table, its parameters cut at ','.
#pragma once

#include "remote/ScpiError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <vector>

namespace kamre::remote {

// Which forms of a command exist: the setting, the query (header ending in '?'), or both.
enum class Form : std::uint8_t { Set = 1, Query = 2, Both = 3 };

// How many parameters one form takes.
struct ParamCount {
    int min = 0;
    int max = 0;
};

// One command: the header in the usual mixed case, the upper-case part being the short form
// (":TIMebase:SCALe" matches TIM:SCAL and TIMEBASE:SCALE, not TIME:SCAL). A node ending in '#'
// takes a numeric suffix, 1 when not written (":CHANnel#:SCALe" matches CHAN2:SCAL and
// CHAN:SCAL). Common commands are written with their star ("*IDN").
struct CommandEntry {
    const char* header = "";
    Form forms = Form::Both;
    int handler = 0; // the caller's id of what the command does
    ParamCount setParams{1, 1};
    ParamCount queryParams{0, 0};
};

// The largest numeric suffix a header may carry.
inline constexpr int kMaxHeaderSuffix = 9999;

class CommandTable {
public:
    explicit CommandTable(std::vector<CommandEntry> entries);

    const std::vector<CommandEntry>& entries() const { return m_entries; }

    struct Node {
        QByteArray word;              // upper case, with the digits it was written with
        qsizetype mnemonicLength = 0; // word minus its trailing digits
        int suffix = 1;               // the trailing digits' value, 1 when none
    };
    // The entry a resolved header names, with the suffixes of its '#' nodes, or nullptr.
    const CommandEntry* find(bool common, const std::vector<Node>& nodes,
                             std::vector<int>* suffixes) const;

private:
    struct Pattern {
        QByteArray shortForm, longForm; // upper case
        bool suffix = false;
    };
    struct Compiled {
        bool common = false;
        std::vector<Pattern> nodes;
    };
    static bool nodeMatches(const Pattern& p, const Node& n, int* suffix);

    std::vector<CommandEntry> m_entries;
    std::vector<Compiled> m_compiled;
};

// One program message unit as the command table understood it.
struct Command {
    ScpiError error = ScpiError::None; // not None: the unit is no command, only this error
    const CommandEntry* entry = nullptr;
    bool query = false;
    std::vector<int> suffixes;      // one per '#' node of the entry, in order
    std::vector<QByteArray> params; // as written, blanks around each removed
};

// The units of one line (without its terminator), in order. Headers are case-insensitive and
// may start with ':'; a header after ';' without ':' continues the branch of the previous
// header (":TRIG:SOUR TRIG2;SLOP NEG" is ":TRIG:SLOP NEG"); common commands leave the branch
// alone. A unit that is not a command ends the list with its error (-102, -108, -109, -113,
// -114): the rest of the line is not run. ';' and ',' inside a quoted string or a definite-
// length block are data. An empty last unit is ignored.
std::vector<Command> parseLine(const CommandTable& table, QByteArrayView line);

} // namespace kamre::remote
