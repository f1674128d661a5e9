// The protocol trace over a scripted transport: the line written for each kind of call, the
// time stamps from a virtual clock, results passed through unchanged, and appending.
#include "TestHost.h"
#include "transport/ProtocolTrace.h"

#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace kamre {
namespace {

// Answers every call from the script below and notes each call in its own words.
class ScriptedTransport : public Transport {
public:
    // Returned by each call as it stands. A failing status does not stop the results from being
    // filled in, so a script can combine an error with partial data.
    UsbStatus status = kUsbSuccess;
    std::uint32_t devices = 0;
    std::string product;
    DeviceHandle opened = nullptr;
    std::vector<std::uint8_t> reply; // bytes a read delivers, at most as many as wanted
    std::uint32_t written = 0;       // count a write reports
    std::uint32_t claimed = 0;       // when not 0, the count a read reports, true or not
    std::uint32_t waiting = 0;
    std::uint32_t queueStatus = 0;
    std::function<void()> during; // runs inside every call, e.g. to let virtual time pass

    // One entry per call, in call order, with arguments in decimal. A test compares these with
    // what it passed to the trace.
    std::vector<std::string> calls;

    UsbStatus getNumDevices(std::uint32_t* numDevices) override
    {
        note("getNumDevices");
        *numDevices = devices;
        return status;
    }
    UsbStatus getProductString(std::uint32_t deviceNum, void* buffer,
                               std::uint32_t options) override
    {
        note("getProductString(" + std::to_string(deviceNum) + "," + std::to_string(options) + ")");
        // The zero fill supplies the terminator, so the buffer must hold kProductStringSize bytes
        // and the scripted product must be shorter than that.
        std::memset(buffer, 0, kProductStringSize);
        std::memcpy(buffer, product.data(), product.size());
        return status;
    }
    UsbStatus open(std::uint32_t deviceNum, DeviceHandle* handle) override
    {
        note("open(" + std::to_string(deviceNum) + ")");
        *handle = opened;
        return status;
    }
    UsbStatus close(DeviceHandle handle) override
    {
        note("close(" + handleText(handle) + ")");
        return status;
    }
    UsbStatus read(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                   std::uint32_t* bytesReturned) override
    {
        note("read(" + handleText(handle) + "," + std::to_string(bytesToRead) + ")");
        // Delivers the smaller of script and request: one scripted byte with three wanted gives 1,
        // and two scripted bytes with one wanted would also give 1.
        const auto n = static_cast<std::uint32_t>(
            std::min<std::size_t>(reply.size(), static_cast<std::size_t>(bytesToRead)));
        // With no scripted reply the vector's data pointer may be null, which memcpy must not be
        // given even for zero bytes.
        if (n > 0) std::memcpy(buffer, reply.data(), n);
        *bytesReturned = claimed != 0 ? claimed : n;
        return status;
    }
    UsbStatus write(DeviceHandle handle, const void* buffer, std::uint32_t bytesToWrite,
                    std::uint32_t* bytesWritten) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        std::string text = "write(" + handleText(handle);
        // Bytes are noted in decimal, so a packet ending FF 08 appears as ",255,8" here while the
        // trace line shows it in hex.
        for (std::uint32_t i = 0; i < bytesToWrite; ++i) text += "," + std::to_string(bytes[i]);
        note(text + ")");
        *bytesWritten = written;
        return status;
    }
    UsbStatus setTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) override
    {
        note("setTimeouts(" + std::to_string(readTimeoutMs) + "," + std::to_string(writeTimeoutMs) +
             ")");
        return status;
    }
    UsbStatus flushBuffers(DeviceHandle handle, bool flushTransmit, bool flushReceive) override
    {
        // The two letters stand for transmit and then receive, so "FT" means that only the receive
        // buffer is flushed.
        note("flushBuffers(" + handleText(handle) + "," + (flushTransmit ? "T" : "F") +
             (flushReceive ? "T" : "F") + ")");
        return status;
    }
    UsbStatus checkRxQueue(DeviceHandle handle, std::uint32_t* numBytesInQueue,
                           std::uint32_t* queueStatusOut) override
    {
        note("checkRxQueue(" + handleText(handle) + ")");
        *numBytesInQueue = waiting;
        *queueStatusOut = queueStatus;
        return status;
    }
    UsbStatus setBaudRate(DeviceHandle handle, std::uint32_t baudRate) override
    {
        note("setBaudRate(" + handleText(handle) + "," + std::to_string(baudRate) + ")");
        return status;
    }

private:
    // Decimal text of the handle value: 0xBEEF becomes 48879. The handle is never followed as a
    // pointer.
    static std::string handleText(DeviceHandle h)
    {
        return std::to_string(reinterpret_cast<std::uintptr_t>(h));
    }
    // Runs during after noting the call but before the calling method sets its results and
    // returns. Time that during adds to the clock thus passes inside the call, as with a slow
    // device.
    void note(std::string call)
    {
        calls.push_back(std::move(call));
        if (during) during();
    }
};

// Makes a handle from a plain number. It is only compared and printed, so it need not point at
// anything.
DeviceHandle handleOf(std::uintptr_t value)
{
    return reinterpret_cast<DeviceHandle>(value);
}

// Reads in binary mode so that line ends are compared exactly as they were written. A file that
// cannot be opened gives an empty string, which then fails the comparison in the test.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own temporary folder, trace path and virtual clock. Traces made within one
// test share the path and the clock, so a second trace continues the same file at a later time.
class ProtocolTraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a usable folder.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("trace.txt").toStdString();
    }

    // Wraps a fresh scripted transport; the clock is the test host's virtual one.
    std::unique_ptr<ProtocolTrace> makeTrace()
    {
        auto fake = std::make_unique<ScriptedTransport>();
        // Keep the plain pointer before ownership moves away; tests need it afterwards to script
        // answers and read the noted calls.
        scripted = fake.get();
        // create takes the pointer by reference and expects the base type, so the transport has to
        // be moved into a variable of that type first.
        std::unique_ptr<Transport> inner = std::move(fake);
        std::string error;
        // The host counts microseconds and the trace is given milliseconds. The division drops the
        // remainder.
        auto trace = ProtocolTrace::create(
            inner, path, [this] { return host.monotonicUs() / 1000; }, &error);
        EXPECT_NE(trace, nullptr) << error;
        // On success the wrapped transport has left the caller's pointer. The refusal test below
        // checks the opposite for a failed create.
        EXPECT_EQ(inner, nullptr);
        return trace;
    }

    QTemporaryDir dir;
    std::string path;
    test::TestHost host;
    // Belongs to the trace that makeTrace returned last, so it must not be used once that trace is
    // gone.
    ScriptedTransport* scripted = nullptr;
};

// One row of the table below: prepare the scripted transport, make one call through the trace,
// then compare the status, the call that arrived inside and the line in the file.
struct LineCase {
    const char* what;
    // Runs after the trace has been made and before the call, since each row gets a fresh scripted
    // transport.
    std::function<void(ScriptedTransport&)> script;
    // Makes the call through the trace and checks what the caller got back.
    std::function<UsbStatus(Transport&)> call;
    UsbStatus status;
    std::string innerCall; // as the scripted transport noted it
    std::string line;      // without the time stamp
};

TEST_F(ProtocolTraceTest, WritesOneLinePerCallWithStatusCountsAndBytes)
{
    // Shared by most rows; the lambdas copy it, so they don't depend on this variable when they
    // run.
    const DeviceHandle h = handleOf(0x1);
    const LineCase cases[] = {
        {"write of a command packet", [](ScriptedTransport& s) { s.written = 8; },
         [h](Transport& t) {
             const std::uint8_t packet[8] = {0x04, 0x08, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x08};
             std::uint32_t wrote = 0;
             const UsbStatus st = t.write(h, packet, 8, &wrote);
             EXPECT_EQ(wrote, 8u);
             return st;
         },
         0, "write(1,4,8,0,0,1,0,255,8)", "write h=0x1 n=8 -> 0 wrote=8 | 04 08 00 00 01 00 FF 08"},
        {"write that fails shows the bytes it was given",
         [](ScriptedTransport& s) {
             s.status = kUsbFailure;
             s.written = 0;
         },
         [h](Transport& t) {
             const std::uint8_t bytes[2] = {0xAA, 0x5C};
             // Starts at a wrong value so that the 0 checked below can only come from the call.
             std::uint32_t wrote = 99;
             const UsbStatus st = t.write(h, bytes, 2, &wrote);
             EXPECT_EQ(wrote, 0u);
             return st;
         },
         kUsbFailure, "write(1,170,92)", "write h=0x1 n=2 -> 255 wrote=0 | AA 5C"},
        {"write without a count pointer", [](ScriptedTransport& s) { s.written = 1; },
         [h](Transport& t) {
             const std::uint8_t byte = 0x3E;
             // The scripted write stores its count without a null check, so this row passes only
             // if the trace hands on a counter of its own. That counter also supplies the wrote=1
             // in the line.
             return t.write(h, &byte, 1, nullptr);
         },
         0, "write(1,62)", "write h=0x1 n=1 -> 0 wrote=1 | 3E"},
        {"read with data",
         [](ScriptedTransport& s) {
             s.reply = {0x0C, 0xA5};
         },
         [h](Transport& t) {
             std::uint8_t buffer[2] = {};
             std::uint32_t got = 0;
             const UsbStatus st = t.read(h, buffer, 2, &got);
             EXPECT_EQ(got, 2u);
             EXPECT_EQ(buffer[0], 0x0C);
             EXPECT_EQ(buffer[1], 0xA5);
             return st;
         },
         0, "read(1,2)", "read h=0x1 want=2 -> 0 got=2 | 0C A5"},
        {"read that timed out", [](ScriptedTransport& s) { s.status = kUsbReadTimedOut; },
         [h](Transport& t) {
             std::uint8_t buffer[1] = {};
             // Starts at 5 to show that a time-out with no data still sets the count to 0.
             std::uint32_t got = 5;
             const UsbStatus st = t.read(h, buffer, 1, &got);
             EXPECT_EQ(got, 0u);
             return st;
         },
         kUsbReadTimedOut, "read(1,1)", "read h=0x1 want=1 -> 13 got=0"},
        {"read that timed out after part of the data",
         [](ScriptedTransport& s) {
             s.status = kUsbReadTimedOut;
             // One byte for a request of three: the count is 1 and only that byte belongs in the
             // line, although the status is a time-out.
             s.reply = {0x06};
         },
         [h](Transport& t) {
             std::uint8_t buffer[3] = {};
             std::uint32_t got = 0;
             const UsbStatus st = t.read(h, buffer, 3, &got);
             EXPECT_EQ(got, 1u);
             return st;
         },
         kUsbReadTimedOut, "read(1,3)", "read h=0x1 want=3 -> 13 got=1 | 06"},
        {"read whose count claims more than was wanted shows only the wanted bytes",
         [](ScriptedTransport& s) {
             s.reply = {0x01, 0x02};
             // Only two bytes are copied, but the count says five.
             s.claimed = 5;
         },
         [h](Transport& t) {
             // The EE bytes lie past the two that were wanted. A trace that followed the claimed
             // count of 5 would print three of them. The buffer is larger than 5, so even such a
             // read would stay inside it.
             std::uint8_t buffer[8] = {0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
             std::uint32_t got = 0;
             const UsbStatus st = t.read(h, buffer, 2, &got);
             EXPECT_EQ(got, 5u); // passed on as reported
             return st;
         },
         0, "read(1,2)", "read h=0x1 want=2 -> 0 got=5 | 01 02"},
        {"queue check",
         [](ScriptedTransport& s) {
             // Two different numbers, so swapped results would be noticed.
             s.waiting = 1300;
             s.queueStatus = 2;
         },
         [h](Transport& t) {
             std::uint32_t waiting = 0;
             std::uint32_t queue = 0;
             const UsbStatus st = t.checkRxQueue(h, &waiting, &queue);
             EXPECT_EQ(waiting, 1300u);
             EXPECT_EQ(queue, 2u);
             return st;
         },
         0, "checkRxQueue(1)", "rxqueue h=0x1 -> 0 bytes=1300 status=2"},
        {"flush of both buffers", [](ScriptedTransport&) {},
         [h](Transport& t) { return t.flushBuffers(h, true, true); }, 0, "flushBuffers(1,TT)",
         "flush h=0x1 tx=1 rx=1 -> 0"},
        {"flush of the receive buffer only", [](ScriptedTransport&) {},
         [h](Transport& t) { return t.flushBuffers(h, false, true); }, 0, "flushBuffers(1,FT)",
         "flush h=0x1 tx=0 rx=1 -> 0"},
        {"time-outs", [](ScriptedTransport&) {},
         [](Transport& t) { return t.setTimeouts(100, 250); }, 0, "setTimeouts(100,250)",
         "timeouts read=100 write=250 -> 0"},
        {"device count", [](ScriptedTransport& s) { s.devices = 2; },
         [](Transport& t) {
             std::uint32_t n = 0;
             const UsbStatus st = t.getNumDevices(&n);
             EXPECT_EQ(n, 2u);
             return st;
         },
         0, "getNumDevices", "count -> 0 n=2"},
        {"product text", [](ScriptedTransport& s) { s.product = "vorlax TLX2B"; },
         [](Transport& t) {
             char text[kProductStringSize] = {};
             const UsbStatus st = t.getProductString(1, text, 0);
             EXPECT_STREQ(text, "vorlax TLX2B");
             return st;
         },
         0, "getProductString(1,0)", "product dev=1 opt=0 -> 0 text=\"vorlax TLX2B\""},
        {"product text with quote, backslash and control byte",
         [](ScriptedTransport& s) { s.product = "a\"b\\c\x01\xE9"; },
         [](Transport& t) {
             // The expected line has quote, backslash, 0x01 and 0xE9 as \x and two upper-case hex
             // digits. The quotes around the text thus remain the only ones in the line. The raw
             // string literal keeps those backslashes as they are.
             char text[kProductStringSize] = {};
             return t.getProductString(0, text, 0);
         },
         0, "getProductString(0,0)", R"(product dev=0 opt=0 -> 0 text="a\x22b\x5Cc\x01\xE9")"},
        {"product text that failed is not shown",
         [](ScriptedTransport& s) {
             s.status = kUsbFailure;
             // The scripted transport copies this text into the buffer despite the failure, so the
             // row shows that the trace goes by the status and not by what the buffer holds.
             s.product = "garbage";
         },
         [](Transport& t) {
             char text[kProductStringSize] = {};
             return t.getProductString(3, text, 0);
         },
         kUsbFailure, "getProductString(3,0)", "product dev=3 opt=0 -> 255"},
        {"open", [](ScriptedTransport& s) { s.opened = handleOf(0xBEEF); },
         [](Transport& t) {
             // The returned handle appears after the status in lower-case hex, h=0xbeef, whereas
             // data bytes are printed in upper case.
             DeviceHandle opened = nullptr;
             const UsbStatus st = t.open(0, &opened);
             EXPECT_EQ(opened, handleOf(0xBEEF));
             return st;
         },
         0, "open(0)", "open dev=0 -> 0 h=0xbeef"},
        {"close", [](ScriptedTransport&) {}, [](Transport& t) { return t.close(handleOf(0xBEEF)); },
         0, "close(48879)", "close h=0xbeef -> 0"},
        {"baud rate", [](ScriptedTransport&) {},
         [h](Transport& t) { return t.setBaudRate(h, 833000); }, 0, "setBaudRate(1,833000)",
         "baud h=0x1 rate=833000 -> 0"},
    };

    // Runs on across the rows because they share one host whose clock only moves forward: the
    // first line is stamped 1234 ms, the second 2468 ms.
    std::int64_t nowMs = 0;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The trace appends, so without this the file would still hold the lines of earlier rows.
        // It has to happen before makeTrace opens the file again; the trace of the previous row is
        // already destroyed by then.
        std::filesystem::remove(path);
        auto trace = makeTrace();
        ASSERT_NE(trace, nullptr);
        c.script(*scripted);
        // The expected time and the host's clock must advance by the same step.
        nowMs += 1234;
        host.advanceMs(1234);

        EXPECT_EQ(c.call(*trace), c.status);
        // Compares the whole list, so a call that was dropped, repeated or joined by an extra one
        // fails too.
        EXPECT_EQ(scripted->calls, std::vector<std::string>{c.innerCall});
        // Read while the trace is still open: each line is on disk as soon as it is written.
        EXPECT_EQ(readFile(path), std::to_string(nowMs) + " ms " + c.line + "\n");
        EXPECT_TRUE(trace->good());
    }
}

TEST_F(ProtocolTraceTest, StampsEachLineWhenTheCallReturns)
{
    auto trace = makeTrace();
    ASSERT_NE(trace, nullptr);
    const DeviceHandle h = handleOf(0x7);
    host.advanceMs(500);

    const std::uint8_t packet[8] = {0x04, 0x20, 0x00, 0x00, 0x02, 0x8A, 0x01, 0xB1};
    // The script leaves written at 0, which is why the expected line says wrote=0 for an 8-byte
    // packet.
    std::uint32_t n = 0;
    trace->write(h, packet, 8, &n); // at 500 ms, takes no time
    // Advances the clock inside the read. A stamp taken on entry would say 500 ms; one taken on
    // return says 1500 ms.
    scripted->during = [this] { host.advanceMs(1000); };
    scripted->status = kUsbReadTimedOut;
    std::uint8_t reply[2] = {};
    trace->read(h, reply, 2, &n); // waits its whole 1000 ms time-out
    // Replaces the 1000 ms step, so the queue check ends at 1503 ms.
    scripted->during = [this] { host.advanceMs(3); };
    scripted->status = kUsbSuccess;
    scripted->waiting = 0;
    std::uint32_t q = 0;
    trace->checkRxQueue(h, &n, &q); // 3 ms later

    EXPECT_EQ(readFile(path), "500 ms write h=0x7 n=8 -> 0 wrote=0 | 04 20 00 00 02 8A 01 B1\n"
                              "1500 ms read h=0x7 want=2 -> 13 got=0\n"
                              "1503 ms rxqueue h=0x7 -> 0 bytes=0 status=0\n");
}

TEST_F(ProtocolTraceTest, AppendsToAnExistingFile)
{
    // The temporary stream is closed at the end of this statement, so its line is on disk before
    // the trace opens the file.
    std::ofstream(path, std::ios::binary) << "earlier line\n";
    {
        // The inner block destroys the first trace, closing its session before the second one
        // starts.
        auto trace = makeTrace();
        ASSERT_NE(trace, nullptr);
        host.advanceMs(10);
        trace->setTimeouts(1000, 1000);
    }
    {
        auto trace = makeTrace(); // a second session on the same file
        ASSERT_NE(trace, nullptr);
        host.advanceMs(5);
        trace->close(handleOf(0x2));
    }
    // The second stamp is 15 ms, not 5, because both sessions read the same running clock.
    EXPECT_EQ(readFile(path), "earlier line\n"
                              "10 ms timeouts read=1000 write=1000 -> 0\n"
                              "15 ms close h=0x2 -> 0\n");
}

TEST_F(ProtocolTraceTest, RefusesAFileItCannotOpenAndKeepsTheTransportWithTheCaller)
{
    std::unique_ptr<Transport> inner = std::make_unique<ScriptedTransport>();
    Transport* const original = inner.get();
    // The parent folders do not exist, and opening a file for writing does not create them.
    const std::string bad = dir.filePath("no/such/folder/trace.txt").toStdString();
    std::string error;
    EXPECT_EQ(ProtocolTrace::create(inner, bad, {}, &error), nullptr);
    // The very same transport must still be with the caller, who can then go on without a trace.
    EXPECT_EQ(inner.get(), original);
    const std::string start = "The protocol trace file " + bad + " could not be opened: ";
    // rfind from position 0 matches only at the start, so this is a prefix test. The system's
    // reason after it varies, hence the separate check that something follows.
    EXPECT_EQ(error.rfind(start, 0), 0u) << error;
    EXPECT_GT(error.size(), start.size()) << error;
}

// A full disk: every call still reaches the instrument and returns its results; the failure is
// reported once, naming the file and the reason.
TEST_F(ProtocolTraceTest, ReportsAFileItCannotWriteOnceAndGoesOn)
{
#ifdef __linux__
    // On Linux, /dev/full opens normally but refuses each write with ENOSPC, so create succeeds
    // and the error first shows when a line is written.
    std::unique_ptr<Transport> inner = std::make_unique<ScriptedTransport>();
    // Taken before create empties inner, so that the test can still script and inspect the
    // transport.
    auto* fake = static_cast<ScriptedTransport*>(inner.get());
    std::string error;
    auto trace = ProtocolTrace::create(inner, "/dev/full", {}, &error);
    ASSERT_NE(trace, nullptr) << error;
    std::vector<std::string> reports;
    // Set before the first call, because that call already fails to write its line.
    trace->setWriteFailure([&](const std::string& r) { reports.push_back(r); });
    fake->devices = 4;
    // Three calls tell a single report from one report per failed line.
    for (int i = 0; i < 3; ++i) {
        std::uint32_t n = 99;
        EXPECT_EQ(trace->getNumDevices(&n), kUsbSuccess) << i;
        EXPECT_EQ(n, 4u);
    }
    EXPECT_EQ(fake->calls.size(), 3u);
    EXPECT_FALSE(trace->good());
    ASSERT_EQ(reports.size(), 1u);
    // The reason is looked up at run time because its wording depends on the C library.
    EXPECT_EQ(reports[0], "The protocol trace file /dev/full could not be written: " +
                              std::string(std::strerror(ENOSPC)));
#else
    GTEST_SKIP() << "needs /dev/full";
#endif
}

TEST_F(ProtocolTraceTest, OwnsTheTransportItWraps)
{
    auto trace = makeTrace();
    ASSERT_NE(trace, nullptr);
    // Compares addresses, so it must be the same object and not an equivalent one.
    EXPECT_EQ(&trace->inner(), scripted);
}

} // namespace
} // namespace kamre
