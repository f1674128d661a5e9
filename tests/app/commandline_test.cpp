// Qt's own command-line options are set aside; the program's and anything unknown stay.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, QtOptionsAreSetAside)
{
    const struct {
        QStringList given, kept;
    } cases[] = {
        {{"kamre", "-platform", "offscreen", "--simulate"}, {"kamre", "--simulate"}},
        {{"kamre", "--platform", "xcb", "-display", ":1", "-style", "fusion"}, {"kamre"}},
        {{"kamre", "-reverse", "--version", "-sync"}, {"kamre", "--version"}},
        {{"kamre", "--trace-protocol", "t.log", "-qwindowtitle", "Bench 3"},
         {"kamre", "--trace-protocol", "t.log"}},
        // Unknown options and stray arguments stay for the program's parser to refuse.
        {{"kamre", "--bogus", "-x", "extra"}, {"kamre", "--bogus", "-x", "extra"}},
        // A value that looks like a Qt option is the program's own option's value.
        {{"kamre", "--usb-library", "/opt/lib.so", "-platform"},
         {"kamre", "--usb-library", "/opt/lib.so"}},
        {{"-platform"}, {"-platform"}}, // the program's own name is never an option
    };
    for (const auto& c : cases)
        EXPECT_EQ(kamre::withoutQtOptions(c.given), c.kept) << c.given.join(' ').toStdString();
}

} // namespace
