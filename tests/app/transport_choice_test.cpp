// The program's choice of transport: simulator, vendor library, missing library, trace.
#include "TestHost.h"
#include "app/TransportChoice.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kamre;

namespace {

// Returns the count the transport reports and hands its status back through the pointer. Starting
// at 99 keeps a call that never writes the count from passing for one that found a single
// instrument.
std::uint32_t count(Transport& t, UsbStatus* status)
{
    std::uint32_t n = 99;
    *status = t.getNumDevices(&n);
    return n;
}

TEST(TransportChoice, SimulatedInstrument)
{
    // Declared before the choice, here and in the other tests, so that it is destroyed after it:
    // the choice takes the host in its constructor.
    test::TestHost host;
    TransportOptions o;
    o.simulate = true;
    TransportChoice choice(o, host);
    EXPECT_TRUE(choice.loadError().isEmpty());
    UsbStatus s = -1;
    EXPECT_EQ(count(choice.transport(), &s), 1u);
    EXPECT_EQ(s, kUsbSuccess);
}

TEST(TransportChoice, MissingLibraryIsNamedAndCountingFails)
{
    test::TestHost host;
    TransportOptions o;
    // A path in a folder that does not exist makes loading fail even on a machine where the vendor
    // library is installed.
    o.usbLibrary = QStringLiteral("/nonexistent/libSiUSBXp.so");
    TransportChoice choice(o, host);
    EXPECT_TRUE(choice.loadError().contains("/nonexistent/libSiUSBXp.so"))
        << choice.loadError().toStdString();
    EXPECT_TRUE(choice.loadError().contains("--simulate"));
    UsbStatus s = kUsbSuccess;
    // The returned number is ignored because only the status matters. The transport can still be
    // called after a failed load; it answers with an error status.
    count(choice.transport(), &s);
    EXPECT_NE(s, kUsbSuccess); // discovery then reports the failed count and ends the program
}

TEST(TransportChoice, SharedLibrarySimulatorAndTrace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Set before the choice is constructed, so the value is already in the environment when the
    // library is loaded. Nothing restores it, so it stays set for later tests in the same process.
    qputenv("KAMRE_SIM_FLASH", "none");
    test::TestHost host;
    TransportOptions o;
    o.usbLibrary = QStringLiteral(KAMRE_SIMUSB_PATH);
    o.traceFile = dir.filePath("trace.log");
    {
        // The inner block destroys the choice before the trace is read, so the check does not
        // depend on the file being flushed while the transport is in use.
        TransportChoice choice(o, host);
        EXPECT_TRUE(choice.loadError().isEmpty()) << choice.loadError().toStdString();
        UsbStatus s = -1;
        EXPECT_EQ(count(choice.transport(), &s), 1u);
        EXPECT_EQ(s, kUsbSuccess);
    }
    QFile f(o.traceFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Matching from " ms" onward leaves out the time in front of it, which differs between runs.
    // The rest holds the call, its status 0 and the count 1.
    EXPECT_TRUE(f.readAll().contains(" ms count -> 0 n=1"));
}

// What About tells the user about the transport in use.
TEST(TransportChoice, DescriptionNamesWhatTheProgramTalksTo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("KAMRE_SIM_FLASH", "none");
    const QString simusb = QStringLiteral(KAMRE_SIMUSB_PATH);
    const QString trace = dir.filePath("t.log");
    const struct {
        bool simulate;
        QString library;
        QString traceFile;
        QString description;
    } cases[] = {
        {true, {}, {}, "simulated instrument"},
        {true, {}, trace, "simulated instrument, protocol trace to " + trace},
        {false, simusb, {}, "vendor library " + simusb},
        {false, simusb, trace, "vendor library " + simusb + ", protocol trace to " + trace},
        {false,
         "/nonexistent/libSiUSBXp.so",
         {},
         "vendor library /nonexistent/libSiUSBXp.so (not loaded)"},
        // A trace that cannot be opened is not named.
        {true, {}, dir.filePath("no/such/folder/t.log"), "simulated instrument"},
    };
    for (const auto& c : cases) {
        test::TestHost host;
        TransportOptions o;
        o.simulate = c.simulate;
        o.usbLibrary = c.library;
        o.traceFile = c.traceFile;
        TransportChoice choice(o, host);
        EXPECT_EQ(choice.description(), c.description) << c.description.toStdString();
    }
}

TEST(TransportChoice, DescriptionOfTheLibraryByItsPlatformName)
{
    test::TestHost host;
    // Default options name no library, so the description has to fall back to the platform's file
    // name.
    TransportChoice choice(TransportOptions{}, host);
    const QString name = "vendor library libSiUSBXp.so";
    // Loaded or not, depending on the machine.
    EXPECT_TRUE(choice.description() == name || choice.description() == name + " (not loaded)")
        << choice.description().toStdString();
}

#ifdef __linux__
// A trace on a full disk: the instrument is still reached; the user is told once, after the
// call, and the program goes on.
TEST(TransportChoice, UnwritableTraceIsReportedOnce)
{
    test::TestHost host;
    TransportOptions o;
    o.simulate = true;
    // Linux opens this device normally but fails each write with "no space left". That is why
    // loadError stays empty and the fault shows only once calls are traced.
    o.traceFile = QStringLiteral("/dev/full");
    TransportChoice choice(o, host);
    EXPECT_TRUE(choice.loadError().isEmpty()) << choice.loadError().toStdString();
    // Three traced calls give the failure several chances to be reported; the single message
    // expected below shows that repeats are suppressed.
    for (int i = 0; i < 3; ++i) {
        UsbStatus s = -1;
        EXPECT_EQ(count(choice.transport(), &s), 1u);
        EXPECT_EQ(s, kUsbSuccess);
    }
    EXPECT_TRUE(host.messages().empty()); // not inside the USB call
    // The message is delivered through the event loop, so it appears only after pending events
    // have run.
    QCoreApplication::processEvents();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(host.messages()[0].text.startsWith(
        "The protocol trace file /dev/full could not be written: "))
        << host.messages()[0].text.toStdString();
}
#endif

} // namespace
