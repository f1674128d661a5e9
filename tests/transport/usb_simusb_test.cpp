// The simulated instrument's shared library, loaded and driven exactly as the vendor's library
// is: discovery, open, settings, one acknowledged command and a read that times out.
#include "transport/ProtocolTrace.h"
#include "transport/VendorTransport.h"

#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kamre {
namespace {

const std::string kSimUsb = KAMRE_SIMUSB_PATH;

// Trigger set-up, command 8: the instrument answers with the acknowledgement 0x06.
const std::uint8_t kCommand8[8] = {0x04, 0x08, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x08};

// The calling order of the program's start-up and one acknowledged command, then a read with
// nothing to come. Every step must succeed.
void runSession(Transport& usb)
{
    std::uint32_t devices = 0;
    ASSERT_EQ(usb.getNumDevices(&devices), kUsbSuccess);
    ASSERT_GE(devices, 1u);

    char text[kProductStringSize];
    std::memset(text, 0x7F, sizeof text);
    ASSERT_EQ(usb.getProductString(0, text, 0), kUsbSuccess);
    ASSERT_NE(std::memchr(text, 0, sizeof text), nullptr) << "product text is not terminated";
    EXPECT_STREQ(text, "vorlax TLX2B");

    DeviceHandle h = nullptr;
    ASSERT_EQ(usb.open(0, &h), kUsbSuccess);
    EXPECT_EQ(usb.setBaudRate(h, 833000), kUsbSuccess);
    EXPECT_EQ(usb.setTimeouts(1000, 1000), kUsbSuccess);
    EXPECT_EQ(usb.flushBuffers(h, true, true), kUsbSuccess);

    std::uint32_t wrote = 0;
    EXPECT_EQ(usb.write(h, kCommand8, 8, &wrote), kUsbSuccess);
    EXPECT_EQ(wrote, 8u);
    std::uint8_t ack = 0;
    std::uint32_t got = 0;
    EXPECT_EQ(usb.read(h, &ack, 1, &got), kUsbSuccess);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(ack, 0x06);

    std::uint32_t waiting = 99;
    std::uint32_t queue = 0;
    EXPECT_EQ(usb.checkRxQueue(h, &waiting, &queue), kUsbSuccess);
    EXPECT_EQ(waiting, 0u);

    EXPECT_EQ(usb.setTimeouts(100, 100), kUsbSuccess);
    std::uint8_t nothing = 0;
    got = 7;
    EXPECT_EQ(usb.read(h, &nothing, 1, &got), kUsbReadTimedOut);
    EXPECT_EQ(got, 0u);

    EXPECT_EQ(usb.close(h), kUsbSuccess);
}

// A trace line with its time stamp as "T", every handle as "h=H", the device count as "n=N"
// and the queue status as "status=S". Malformed stamps are left alone, so they show up.
std::string withoutVaryingParts(std::string line)
{
    const std::size_t digits = line.find_first_not_of("0123456789");
    if (digits > 0 && digits != std::string::npos && line.compare(digits, 4, " ms ") == 0)
        line.replace(0, digits, "T");
    const auto replaceValue = [&line](const std::string& key, const std::string& with) {
        for (std::size_t at = line.find(key); at != std::string::npos;
             at = line.find(key, at + key.size() + with.size())) {
            const std::size_t from = at + key.size();
            std::size_t to = line.find(' ', from);
            if (to == std::string::npos) to = line.size();
            line.replace(from, to - from, with);
        }
    };
    replaceValue(" h=", "H");
    replaceValue(" count -> 0 n=", "N");
    replaceValue(" status=", "S");
    return line;
}

TEST(SimulatedInstrumentLibrary, LoadsAndAcknowledgesACommand)
{
    std::string error;
    auto usb = VendorTransport::load(kSimUsb, &error);
    ASSERT_NE(usb, nullptr) << error;
    runSession(*usb);
}

TEST(SimulatedInstrumentLibrary, TraceRecordsTheExchange)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("trace.txt").toStdString();
    std::string error;
    std::unique_ptr<Transport> usb = VendorTransport::load(kSimUsb, &error);
    ASSERT_NE(usb, nullptr) << error;
    auto trace = ProtocolTrace::create(usb, path, {}, &error);
    ASSERT_NE(trace, nullptr) << error;
    runSession(*trace);

    // Time stamps and handle values vary from run to run; everything else is fixed.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(withoutVaryingParts(line));
    const std::vector<std::string> expected = {
        "T ms count -> 0 n=N",
        "T ms product dev=0 opt=0 -> 0 text=\"vorlax TLX2B\"",
        "T ms open dev=0 -> 0 h=H",
        "T ms baud h=H rate=833000 -> 0",
        "T ms timeouts read=1000 write=1000 -> 0",
        "T ms flush h=H tx=1 rx=1 -> 0",
        "T ms write h=H n=8 -> 0 wrote=8 | 04 08 00 00 01 00 FF 08",
        "T ms read h=H want=1 -> 0 got=1 | 06",
        "T ms rxqueue h=H -> 0 bytes=0 status=S",
        "T ms timeouts read=100 write=100 -> 0",
        "T ms read h=H want=1 -> 13 got=0",
        "T ms close h=H -> 0",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace kamre
