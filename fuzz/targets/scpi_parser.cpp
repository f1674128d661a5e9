// Fuzz target: the remote control's protocol layer on a client's byte stream. Input: one byte,
// the size of the pieces the stream arrives in (0: all at once), then the stream itself. The
// stream is cut into lines, each parsed against the program's command table, and
// every parameter goes through every conversion.
// Checked: the lines are the same however the stream is cut, no line is longer than the limit,
// each command's parameters and suffixes are within its entry's bounds, a converted number is
// finite and its NR3 answer reads back to it, a block reads back from its own answer, and the
// error queue never holds more than its capacity.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "remote/RemoteControl.h"
#include "remote/ScpiFormat.h"
#include "remote/ScpiLine.h"
#include "remote/ScpiParam.h"
#include "remote/ScpiParser.h"
#include "remote/ScpiStatus.h"

#include <cmath>
#include <vector>

namespace {

using namespace kamre::remote;

// The program's own commands, and one header of two suffixes, which none of them has.
const CommandTable& table()
{
    static const CommandTable t = [] {
        std::vector<CommandEntry> e = commandEntries();
        e.push_back({":REFerence#:CHANnel#:SAVE", Form::Set, 1000, {0, 0}});
        return CommandTable(std::move(e));
    }();
    return t;
}

constexpr qsizetype kBlockLimit = 4096;

void convertAll(const QByteArray& p)
{
    for (const Unit u : {Unit::None, Unit::Volt, Unit::Second, Unit::Hertz, Unit::Percent}) {
        const Converted<double> n = toNumber(p, u);
        if (!n.ok()) continue;
        FUZZ_CHECK(std::isfinite(n.value));
        // Six significant digits: the answer reads back within half a unit of the sixth.
        const Converted<double> back = toNumber(formatNR3(n.value));
        FUZZ_CHECK(back.ok());
        FUZZ_CHECK(std::fabs(back.value - n.value) <= std::fabs(n.value) * 5.0001e-6);
    }
    toBoolean(p);
    toChoice(p, {"POSitive", "NEGative", "TRIGger", "SAMPler"});
    toText(p);
    const Converted<QByteArray> b = toBlock(p, kBlockLimit);
    if (b.ok()) {
        FUZZ_CHECK(b.value.size() <= kBlockLimit);
        QByteArray answer = formatBlock(b.value);
        answer.chop(1);
        const Converted<QByteArray> again = toBlock(answer, kBlockLimit);
        FUZZ_CHECK(again.ok() && again.value == b.value);
    }
}

std::vector<Line> split(QByteArrayView stream, std::size_t piece)
{
    std::vector<Line> lines;
    LineSplitter s;
    const auto keep = [&lines](const Line& l) { lines.push_back(l); };
    if (piece == 0) {
        s.feed(stream, keep);
    } else {
        for (qsizetype i = 0; i < stream.size(); i += qsizetype(piece))
            s.feed(stream.sliced(i, std::min<qsizetype>(qsizetype(piece), stream.size() - i)),
                   keep);
    }
    FUZZ_CHECK(s.pending() <= LineSplitter::kMaxLineBytes);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kamre::fuzz::FuzzInput in(data, size);
    const std::size_t piece = in.byte();
    const QByteArrayView stream(reinterpret_cast<const char*>(data) + (size - in.remaining()),
                                qsizetype(in.remaining()));

    const std::vector<Line> lines = split(stream, piece);
    const std::vector<Line> whole = piece == 0 ? lines : split(stream, 0);
    FUZZ_CHECK(lines.size() == whole.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        FUZZ_CHECK(lines[i].overrun == whole[i].overrun && lines[i].text == whole[i].text);

    ClientStatus status(10);
    for (const Line& line : lines) {
        FUZZ_CHECK(line.text.size() <= LineSplitter::kMaxLineBytes);
        if (line.overrun) {
            status.reportError(ScpiError::InputBufferOverrun);
            continue;
        }
        for (const Command& c : parseLine(table(), line.text)) {
            if (c.error != ScpiError::None) {
                FUZZ_CHECK(c.entry == nullptr);
                status.reportError(c.error);
                continue;
            }
            FUZZ_CHECK(c.entry != nullptr);
            const ParamCount count = c.query ? c.entry->queryParams : c.entry->setParams;
            FUZZ_CHECK(int(c.params.size()) >= count.min && int(c.params.size()) <= count.max);
            for (const int suffix : c.suffixes)
                FUZZ_CHECK(suffix >= 1 && suffix <= kMaxHeaderSuffix);
            for (const QByteArray& p : c.params) {
                FUZZ_CHECK(!p.isEmpty());
                convertAll(p);
            }
        }
        FUZZ_CHECK(status.errors().size() <= status.errors().capacity());
    }
    while (!status.errors().empty()) status.errors().popAnswer();
    return 0;
}
