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

namespace {

TEST(CommandLine, RemoteWithoutAValueIsGivenAnEmptyOne)
{
    const struct {
        QStringList given, kept;
    } cases[] = {
        {{"kamre", "--remote"}, {"kamre", "--remote="}},
        {{"kamre", "--remote", "--simulate"}, {"kamre", "--remote=", "--simulate"}},
        {{"kamre", "--remote", "5000", "--simulate"}, {"kamre", "--remote", "5000", "--simulate"}},
        {{"kamre", "--headless", "--remote", "10.0.0.2:80"},
         {"kamre", "--headless", "--remote", "10.0.0.2:80"}},
        {{"kamre", "--remote=6000"}, {"kamre", "--remote=6000"}},
        {{"--remote"}, {"--remote"}}, // the program's own name
    };
    for (const auto& c : cases)
        EXPECT_EQ(kamre::withRemoteValue(c.given), c.kept) << c.given.join(' ').toStdString();
}

// The values are only parsed: nothing here opens a socket (the tests that listen do so on
// 127.0.0.1). The addresses beyond this machine (documentation and LAN addresses) are here to
// show they are taken and warned about.
TEST(CommandLine, RemoteAddresses)
{
    const QHostAddress loopback(QHostAddress::LocalHost);
    const struct {
        QString value;
        QHostAddress address;
        int port; // -1: refused
        bool exposed;
    } cases[] = {
        {"", loopback, 5025, false},
        {"5000", loopback, 5000, false},
        {"0", loopback, 0, false}, // a free port
        {"65535", loopback, 65535, false},
        {"127.0.0.1:6000", loopback, 6000, false},
        {"localhost:6001", loopback, 6001, false},
        {"127.0.0.2:6002", QHostAddress("127.0.0.2"), 6002, false},
        {"[::1]:6003", QHostAddress(QHostAddress::LocalHostIPv6), 6003, false},
        {"192.0.2.7:5025", QHostAddress("192.0.2.7"), 5025, true},
        {"192.168.1.20:5025", QHostAddress("192.168.1.20"), 5025, true},
        {"[2001:db8::7]:7000", QHostAddress("2001:db8::7"), 7000, true},
        {"65536", {}, -1, false},
        {"-1", {}, -1, false},
        {"50x", {}, -1, false},
        {"+50", {}, -1, false},
        {"192.168.1.20", {}, -1, false}, // an address needs its port
        {"192.168.1.20:", {}, -1, false},
        {":5025", {}, -1, false},
        {"scope.lab:5025", {}, -1, false}, // no look-up
        {"::1:5025", {}, -1, false},       // IPv6 only in brackets
        {"[127.0.0.1]:5025", {}, -1, false},
        {"300.1.1.1:5025", {}, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        QString error;
        const auto parsed = kamre::parseRemoteAddress(c.value, &error);
        if (c.port < 0) {
            EXPECT_FALSE(parsed.has_value());
            EXPECT_TRUE(error.contains("--remote")) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << error.toStdString();
        EXPECT_EQ(parsed->address, c.address);
        EXPECT_EQ(parsed->port, c.port);
        const QString warning = kamre::remoteExposureWarning(*parsed);
        EXPECT_EQ(!warning.isEmpty(), c.exposed) << warning.toStdString();
        if (c.exposed) {
            EXPECT_TRUE(warning.contains("anyone who reaches that port can drive the instrument"));
            EXPECT_TRUE(warning.contains(c.value)) << warning.toStdString();
        }
    }
}

} // namespace
