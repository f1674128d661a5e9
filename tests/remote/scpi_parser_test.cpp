// Program messages against a command table: short and long forms, suffixes, the branch of a
// relative header, common commands, parameters cut around strings and blocks, and the error
// each malformed unit gives.
#include "remote/ScpiParser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kamre::remote {
namespace {

using namespace std::string_view_literals;

const CommandTable& table()
{
    static const CommandTable t({
        {"*IDN", Form::Query, 1},
        {"*RST", Form::Set, 2, {0, 0}},
        {"*CLS", Form::Set, 3, {0, 0}},
        {"*ESE", Form::Both, 4},
        {":TIMebase:SCALe", Form::Both, 10},
        {":TIMebase:POSition", Form::Both, 11},
        {":CHANnel#:SCALe", Form::Both, 20},
        {":CHANnel#:DISPlay", Form::Both, 21},
        {":TRIGger:SOURce", Form::Both, 30},
        {":TRIGger:SLOPe", Form::Both, 31},
        {":MEASure:FREQuency", Form::Query, 40, {0, 0}, {0, 1}},
        {":SYSTem:ERRor", Form::Query, 50},
        {":SYSTem:SETup", Form::Both, 51},
        {":DISPlay:TEXT", Form::Set, 52, {1, 2}},
        {":RUN", Form::Set, 60, {0, 0}},
        {":REFerence#:CHANnel#:SAVE", Form::Set, 70, {0, 0}},
    });
    return t;
}

// The parse as one text: each unit as its entry's header, '?' for a query, the suffixes in
// brackets and the parameters after a blank, split by '|'; an error as its number; units
// separated by " ; ".
std::string describe(const std::vector<Command>& commands)
{
    std::string out;
    for (const Command& c : commands) {
        if (!out.empty()) out += " ; ";
        if (c.error != ScpiError::None) {
            out += std::to_string(static_cast<int>(c.error));
            continue;
        }
        out += c.entry->header;
        if (c.query) out += '?';
        if (!c.suffixes.empty()) {
            out += '[';
            for (std::size_t i = 0; i < c.suffixes.size(); ++i)
                out += (i ? "," : "") + std::to_string(c.suffixes[i]);
            out += ']';
        }
        for (std::size_t i = 0; i < c.params.size(); ++i)
            out += (i ? "|" : " ") + c.params[i].toStdString();
    }
    return out;
}

struct LineCase {
    const char* name;
    std::string_view line;
    std::string_view expected;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseLine, GivesTheCommandsOrTheError)
{
    const LineCase& c = GetParam();
    const QByteArrayView line(c.line.data(), static_cast<qsizetype>(c.line.size()));
    EXPECT_EQ(describe(parseLine(table(), line)), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ParseLine,
    ::testing::Values(
        LineCase{"common_query", "*IDN?", "*IDN?"}, LineCase{"common_lower_case", "*idn?", "*IDN?"},
        LineCase{"long_form", ":TIMEBASE:SCALE 1e-9", ":TIMebase:SCALe 1e-9"},
        LineCase{"short_form_no_colon", "tim:scal 5ns", ":TIMebase:SCALe 5ns"},
        LineCase{"mixed_short_and_long", "TIMebase:scal?", ":TIMebase:SCALe?"},
        LineCase{"not_a_prefix_of_the_long_form", "TIME:SCAL 1", "-113"},
        LineCase{"longer_than_short_not_long", "TIMEB:SCAL 1", "-113"},
        LineCase{"long_form_plus_letter", "CHANNELS:SCAL 1", "-113"},
        LineCase{"blanks_around", "  :TIM:SCAL \t 2.5 us  ", ":TIMebase:SCALe 2.5 us"},
        LineCase{"cr_left_by_the_line", "*IDN?\r", "*IDN?"}, LineCase{"empty_line", "", ""},
        LineCase{"blank_line", "   ", ""}, LineCase{"set_only_asked", ":RUN?", "-113"},
        LineCase{"query_only_set", "*IDN", "-113"}, LineCase{"unknown_common", "*XYZ", "-113"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Suffixes, ParseLine,
    ::testing::Values(
        LineCase{"channel_two", "CHAN2:SCAL 200mV", ":CHANnel#:SCALe[2] 200mV"},
        LineCase{"long_form_with_suffix", ":CHANNEL2:DISPLAY ON", ":CHANnel#:DISPlay[2] ON"},
        LineCase{"default_one", "CHANNEL:DISP OFF", ":CHANnel#:DISPlay[1] OFF"},
        LineCase{"leading_zero", "CHAN02:DISP?", ":CHANnel#:DISPlay?[2]"},
        LineCase{"two_suffixes", ":REF2:CHAN3:SAVE", ":REFerence#:CHANnel#:SAVE[2,3]"},
        LineCase{"second_only", "REF:CHAN2:SAVE", ":REFerence#:CHANnel#:SAVE[1,2]"},
        LineCase{"zero", "CHAN0:SCAL 1", "-114"},
        LineCase{"too_large", "CHAN123456789012:SCAL 1", "-114"},
        LineCase{"on_a_node_without", "TIM2:SCAL 1", "-113"},
        LineCase{"on_a_common_command", "*ESE1 4", "-113"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Units, ParseLine,
    ::testing::Values(LineCase{"relative_to_the_branch", ":TRIG:SOUR TRIG2;SLOP NEG",
                               ":TRIGger:SOURce TRIG2 ; :TRIGger:SLOPe NEG"},
                      LineCase{"common_keeps_the_branch", ":TRIG:SOUR TRIG2;*CLS;SLOP NEG",
                               ":TRIGger:SOURce TRIG2 ; *CLS ; :TRIGger:SLOPe NEG"},
                      LineCase{"colon_goes_to_the_root", ":TRIG:SOUR TRIG2;:TIM:SCAL 1",
                               ":TRIGger:SOURce TRIG2 ; :TIMebase:SCALe 1"},
                      LineCase{"relative_not_found", "TRIG:SOUR TRIG1;TIM:SCAL 1",
                               ":TRIGger:SOURce TRIG1 ; -113"},
                      LineCase{"branch_keeps_its_suffix", ":CHAN2:SCAL 1;DISP OFF",
                               ":CHANnel#:SCALe[2] 1 ; :CHANnel#:DISPlay[2] OFF"},
                      LineCase{"queries_in_a_row", "TRIG:SOUR?;SLOP?",
                               ":TRIGger:SOURce? ; :TRIGger:SLOPe?"},
                      LineCase{"first_unit_from_the_root", "SLOP NEG", "-113"},
                      LineCase{"common_commands", "*RST;*CLS", "*RST ; *CLS"},
                      LineCase{"trailing_semicolon", "*RST;", "*RST"},
                      LineCase{"empty_unit", "*RST;;*CLS", "*RST ; -102"},
                      LineCase{"error_ends_the_line", "*CLS;:TIM:SCAL;*RST", "*CLS ; -109"},
                      LineCase{"lone_semicolon", ";", "-102"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Parameters, ParseLine,
    ::testing::Values(
        LineCase{"missing", ":TIM:SCAL", "-109"},
        LineCase{"missing_only_blanks", ":TIM:SCAL   ", "-109"},
        LineCase{"not_allowed_on_a_common_command", "*RST 1", "-108"},
        LineCase{"not_allowed_on_a_query", ":TIM:SCAL? 1", "-108"},
        LineCase{"one_too_many", ":TIM:SCAL 1,2", "-108"},
        LineCase{"optional_query_parameter", ":MEAS:FREQ? CHAN1", ":MEASure:FREQuency? CHAN1"},
        LineCase{"optional_left_out", ":MEAS:FREQ?", ":MEASure:FREQuency?"},
        LineCase{"strings_keep_separators", R"(:DISP:TEXT "a;b" , 'c,d')",
                 R"(:DISPlay:TEXT "a;b"|'c,d')"},
        LineCase{"doubled_quote", R"(:DISP:TEXT "say ""hi"";")", R"(:DISPlay:TEXT "say ""hi"";")"},
        LineCase{"block_keeps_separators", ":SYST:SET #15a;b,c;*RST",
                 ":SYSTem:SETup #15a;b,c ; *RST"},
        LineCase{"block_keeps_its_blanks", ":SYST:SET #13 \r  ", ":SYSTem:SETup #13 \r "},
        LineCase{"block_of_binary", ":SYST:SET #14\0\n\xff;"sv, ":SYSTem:SETup #14\0\n\xff;"sv},
        LineCase{"unterminated_string", R"(:DISP:TEXT "abc)", "-102"},
        LineCase{"short_block", ":SYST:SET #15ab", "-102"},
        LineCase{"earlier_units_run", "*RST;:SYST:SET #3100abc", "*RST ; -102"},
        LineCase{"empty_after_comma", ":DISP:TEXT 1,", "-102"},
        LineCase{"empty_before_comma", ":DISP:TEXT ,1", "-102"},
        LineCase{"nul_byte", ":TIM:SCAL 1\0"sv, "-102"},
        LineCase{"control_character", ":TIM:SCAL 1\x01", "-102"},
        LineCase{"high_bytes", ":TIM:SCAL \xc3\xa9", "-102"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Syntax, ParseLine,
                         ::testing::Values(LineCase{"double_colon", "TIM::SCAL 1", "-102"},
                                           LineCase{"colon_at_end", "TIM:SCAL: 1", "-102"},
                                           LineCase{"parameter_without_blank", ":TIM:SCAL?1",
                                                    "-102"},
                                           LineCase{"quote_after_header", ":TIM:SCAL\"1\"", "-102"},
                                           LineCase{"colon_before_star", ":*IDN?", "-102"},
                                           LineCase{"digit_first", "1TIM:SCAL 1", "-102"},
                                           LineCase{"query_mark_inside", "TIM?:SCAL", "-102"},
                                           LineCase{"binary_noise", "\xff\xfe\x80", "-102"},
                                           LineCase{"nul_first", "\0*IDN?"sv, "-102"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseLineLimits, UnitsUpToTheLimitRunMoreAreACommandError)
{
    std::string many;
    for (int i = 0; i < 256; ++i) many += "*CLS;";
    EXPECT_EQ(parseLine(table(), QByteArrayView(many.data(), qsizetype(many.size()))).size(), 256u);
    many += "*CLS";
    const std::vector<Command> tooMany =
        parseLine(table(), QByteArrayView(many.data(), qsizetype(many.size())));
    ASSERT_EQ(tooMany.size(), 1u);
    EXPECT_EQ(tooMany[0].error, ScpiError::CommandError);
}

TEST(ParseLineLimits, ManyParametersStopAtTheFirstOneTooMany)
{
    std::string line = ":DISP:TEXT 1";
    for (int i = 0; i < 20000; ++i) line += ",1";
    const std::vector<Command> c =
        parseLine(table(), QByteArrayView(line.data(), qsizetype(line.size())));
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].error, ScpiError::ParameterNotAllowed);
}

TEST(CommandTableTest, HandlerIdsComeFromTheEntry)
{
    const std::vector<Command> c = parseLine(table(), ":TIM:POS 0;:TIM:SCAL?;*ESE 4");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].entry->handler, 11);
    EXPECT_FALSE(c[0].query);
    EXPECT_EQ(c[1].entry->handler, 10);
    EXPECT_TRUE(c[1].query);
    EXPECT_EQ(c[2].entry->handler, 4);
}

} // namespace
} // namespace kamre::remote
