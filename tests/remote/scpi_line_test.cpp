// Cutting the byte stream into lines: LF and CR LF endings, a LF inside a block is data,
// the same lines however the bytes arrive, and the limit that keeps memory bounded.
#include "remote/ScpiLine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kamre::remote {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// The lines, an overrun as "<overrun>".
using Lines = std::vector<std::string>;

void collect(LineSplitter& s, std::string_view bytes, Lines* out)
{
    s.feed(QByteArrayView(bytes.data(), qsizetype(bytes.size())), [out](const Line& l) {
        out->push_back(l.overrun ? "<overrun>" : l.text.toStdString());
    });
}

struct SplitCase {
    const char* name;
    std::string_view input;
    Lines lines;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, SameLinesWholeOrByteByByte)
{
    const SplitCase& c = GetParam();
    {
        LineSplitter s;
        Lines got;
        collect(s, c.input, &got);
        EXPECT_EQ(got, c.lines) << "whole";
    }
    {
        LineSplitter s;
        Lines got;
        for (const char ch : c.input) collect(s, std::string_view(&ch, 1), &got);
        EXPECT_EQ(got, c.lines) << "byte by byte";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SplitLines,
    ::testing::Values(
        SplitCase{"lf", "*IDN?\n:RUN\n", {"*IDN?", ":RUN"}},
        SplitCase{"cr_lf", "*IDN?\r\n:RUN\r\n", {"*IDN?", ":RUN"}},
        SplitCase{"one_cr_dropped", "a\r\r\n", {"a\r"}},
        SplitCase{"bare_cr_is_no_end", "a\rb\n", {"a\rb"}},
        SplitCase{"unfinished_line_waits", "*IDN?\n*RST", {"*IDN?"}},
        SplitCase{"empty_lines_skipped", "\n\r\n\na\n", {"a"}},
        SplitCase{"nul_and_high_bytes_kept", "a\0\xff\xfe\n"sv, {"a\0\xff\xfe"s}},
        SplitCase{
            "lf_inside_block", ":SYST:SET #14a\nb\n\n*IDN?\n", {":SYST:SET #14a\nb\n", "*IDN?"}},
        SplitCase{"cr_lf_inside_block", "#12\r\n\r\n", {"#12\r\n"}},
        SplitCase{"block_after_quote", "'#' #11\n\n", {"'#' #11\n"}},
        SplitCase{"hash_in_string_no_block", "\"#11\"\nx\n", {"\"#11\"", "x"}},
        SplitCase{"lf_ends_an_open_string", "'a\nb'\n", {"'a", "b'"}},
        SplitCase{"hash_without_digit", "#\n#0\n#x\n", {"#", "#0", "#x"}},
        SplitCase{"length_digits_cut_by_lf", "#9\n*IDN?\n", {"#9", "*IDN?"}},
        SplitCase{"two_blocks", "#11;#2021234567890123456789\n", {"#11;#2021234567890123456789"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineSplitterLimit, LongerLineIsReportedOnceAndTheNextIsWhole)
{
    LineSplitter s(16);
    Lines got;
    collect(s, std::string(16, 'a') + "\n", &got); // exactly the limit
    collect(s, std::string(17, 'b') + "\n*IDN?\n", &got);
    EXPECT_EQ(got, (Lines{std::string(16, 'a'), "<overrun>", "*IDN?"}));
}

TEST(LineSplitterLimit, OverrunBlockStillEndsAfterItsBytes)
{
    // The block's LF bytes are data even after the line is dropped: the client's next line is
    // found where it starts.
    LineSplitter s(16);
    Lines got;
    collect(s, ":SYST:SET #220" + std::string(20, '\n') + "\n*IDN?\n", &got);
    EXPECT_EQ(got, (Lines{"<overrun>", "*IDN?"}));
}

TEST(LineSplitterLimit, MemoryStaysBoundedWithoutLineEnds)
{
    LineSplitter s;
    Lines got;
    const std::string chunk(4096, 'x');
    for (int i = 0; i < 256; ++i) { // 1 MiB with no LF
        collect(s, chunk, &got);
        ASSERT_LE(s.pending(), LineSplitter::kMaxLineBytes);
    }
    EXPECT_TRUE(got.empty());
    collect(s, "\n*IDN?\n", &got);
    EXPECT_EQ(got, (Lines{"<overrun>", "*IDN?"}));

    // A block announcing more than the limit: its bytes are counted, not kept.
    collect(s, "#9100000000", &got);
    const std::string lfs(4096, '\n');
    for (int i = 0; i < 256; ++i) {
        collect(s, lfs, &got);
        ASSERT_LE(s.pending(), LineSplitter::kMaxLineBytes);
    }
    EXPECT_EQ(got.size(), 2u);
}

TEST(LineSplitterLimit, LineOfTheDefaultLimitIsKept)
{
    LineSplitter s;
    Lines got;
    // ":SYST:SET #5" and five length digits, then the block's LF bytes up to the limit.
    std::string line = ":SYST:SET #5" + std::to_string(LineSplitter::kMaxLineBytes - 17);
    line += std::string(LineSplitter::kMaxLineBytes - line.size(), '\n');
    collect(s, line + "\n", &got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), std::size_t(LineSplitter::kMaxLineBytes));
}

} // namespace
} // namespace kamre::remote
