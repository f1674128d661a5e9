// The run-time loader and VendorTransport against real loadable stand-ins for the vendor
// library: one with all ten functions that records what it was called with, and two that
// lack some.
#include "fake_usb_record.h"
#include "transport/DynamicLibrary.h"
#include "transport/VendorTransport.h"

#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kamre {
namespace {

// Paths of the three module variants, supplied by the build. As the refusal table shows, the
// second lacks SI_SetBaudRate and the third lacks SI_GetNumDevices, SI_Read and SI_SetBaudRate.
const std::string kFull = KAMRE_FAKE_USB_FULL;
const std::string kNine = KAMRE_FAKE_USB_NINE;
const std::string kSeven = KAMRE_FAKE_USB_SEVEN;

// The fake library only records handles and never follows them, so a plain number will do.
DeviceHandle handleOf(std::uintptr_t value)
{
    return reinterpret_cast<DeviceHandle>(value);
}

// ---- DynamicLibrary ----

TEST(DynamicLibrary, LoadsALibraryAndCallsAFunctionItExports)
{
    DynamicLibrary library;
    std::string error;
    ASSERT_TRUE(library.load(kFull, &error)) << error;
    EXPECT_TRUE(library.isLoaded());

    // The lookup result carries no signature, so the cast must name the type that belongs to this
    // function; a wrong one would compile and then make a bad call.
    const auto count = reinterpret_cast<SI_GetNumDevices_t>(library.function("SI_GetNumDevices"));
    ASSERT_NE(count, nullptr);
    std::uint32_t n = 0;
    // Relies on the module's status being 0, its starting value. The VendorTransportCalls fixture
    // puts it back after each of its tests.
    EXPECT_EQ(count(&n), 0);
    EXPECT_EQ(n, 3u);
}

TEST(DynamicLibrary, ReportsAFunctionTheLibraryDoesNotExport)
{
    DynamicLibrary library;
    ASSERT_TRUE(library.load(kNine));
    std::string error;
    // A failed lookup gives null and a reason but must leave the library loaded, as the next
    // lookup shows.
    EXPECT_EQ(library.function("SI_SetBaudRate", &error), nullptr);
    EXPECT_FALSE(error.empty());
    // The library is still usable for what it does export.
    EXPECT_NE(library.function("SI_Open"), nullptr);
}

TEST(DynamicLibrary, ReportsTheLoaderErrorForAMissingFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("nothing-here.so").toStdString();
    DynamicLibrary library;
    std::string error;
    EXPECT_FALSE(library.load(path, &error));
    EXPECT_FALSE(library.isLoaded());
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(library.function("SI_Open", &error), nullptr);
    // The text from the failed load has been replaced: without a loaded library the lookup gives
    // its own fixed reason.
    EXPECT_EQ(error, "no library loaded");
}

// Passes one loaded library along by move construction and move assignment and ends with an
// explicit unload. After each step the old holder must be empty and answer lookups with null.
TEST(DynamicLibrary, UnloadAndMoveLeaveOneOwner)
{
    DynamicLibrary first;
    ASSERT_TRUE(first.load(kFull));
    DynamicLibrary second(std::move(first));
    // Using the moved-from object is deliberate: it has to report that it is empty, not keep a
    // second claim on the module.
    EXPECT_FALSE(first.isLoaded());
    EXPECT_TRUE(second.isLoaded());
    EXPECT_EQ(first.function("SI_Open"), nullptr);
    EXPECT_NE(second.function("SI_Open"), nullptr);

    DynamicLibrary third;
    third = std::move(second);
    EXPECT_FALSE(second.isLoaded());
    ASSERT_TRUE(third.isLoaded());
    third.unload();
    EXPECT_FALSE(third.isLoaded());
    EXPECT_EQ(third.function("SI_Open"), nullptr);
}

// ---- VendorTransport: refusals ----

struct Refusal {
    const char* what;
    std::string path;
    std::string expected; // whole message, or its start when expectedIsPrefix
    // Set where the system loader's own reason ends the message, since that wording differs
    // between platforms.
    bool expectedIsPrefix;
};

class VendorTransportRefusal : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(VendorTransportRefusal, RefusesWhatItCannotUseAndSaysWhy)
{
    // Neither the file nor its folder exists.
    const std::string missing = dir.filePath("missing/libSiUSBXp.so").toStdString();
    const std::string notALibrary = dir.filePath("not-a-library.so").toStdString();
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the loader tries it.
    std::ofstream(notALibrary) << "this is text, not a shared library\n";

    // The first two rows load but lack functions, and their messages differ in form: "the function
    // X" for one, "the functions X, Y and Z" for several. The last two rows fail in the loader
    // itself.
    const Refusal cases[] = {
        {"lacks one function", kNine,
         "The USB library " + kNine + " lacks the function SI_SetBaudRate.", false},
        {"lacks three functions, named in the library's order", kSeven,
         "The USB library " + kSeven +
             " lacks the functions SI_GetNumDevices, SI_Read and SI_SetBaudRate.",
         false},
        {"path that does not exist", missing,
         "The USB library " + missing + " could not be loaded: ", true},
        {"file that is not a library", notALibrary,
         "The USB library " + notALibrary + " could not be loaded: ", true},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand to show that the message replaces the old content and is not added to
        // it.
        std::string error = "stale";
        EXPECT_EQ(VendorTransport::load(c.path, &error), nullptr);
        if (c.expectedIsPrefix) {
            EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
            // The loader's own reason follows.
            EXPECT_GT(error.size(), c.expected.size()) << error;
        } else {
            EXPECT_EQ(error, c.expected);
        }
    }
}

TEST(VendorTransport, DefaultNameIsThePlatformsLibraryName)
{
#ifdef _WIN32
    EXPECT_STREQ(VendorTransport::defaultLibraryName(), "SiUSBXp.dll");
#else
    EXPECT_STREQ(VendorTransport::defaultLibraryName(), "libSiUSBXp.so");
#endif
    std::string error;
    // An empty path stands for the platform's default name, which the expected message then
    // contains. The outcome depends on the machine: where that library is installed, loading
    // succeeds and there is no refusal to check.
    auto usb = VendorTransport::load("", &error);
    if (usb) GTEST_SKIP() << "the vendor library is installed on this machine";
    const std::string start = std::string("The USB library ") +
                              VendorTransport::defaultLibraryName() + " could not be loaded: ";
    EXPECT_EQ(error.rfind(start, 0), 0u) << error;
}

TEST(VendorTransport, RefusalsNeedNoErrorText)
{
    // This variant loads but lacks a function, so the refusal comes from the function check and
    // has to cope with a null error pointer.
    EXPECT_EQ(VendorTransport::load(kNine, nullptr), nullptr);
}

// ---- VendorTransport: calls reach the library with the right arguments ----

class VendorTransportCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        usb = VendorTransport::load(kFull, &error);
        ASSERT_NE(usb, nullptr) << error;
        // Success must leave the error text empty.
        EXPECT_TRUE(error.empty());
        // A second reference to the same loaded module, to read what it recorded.
        ASSERT_TRUE(probe.load(kFull, &error)) << error;
        // These two functions exist only in the fake library, so they are looked up through the
        // probe; VendorTransport has no use for them.
        lastCall = reinterpret_cast<fake_usb_lastCall_t>(probe.function("fake_usb_lastCall"));
        setStatus = reinterpret_cast<fake_usb_setStatus_t>(probe.function("fake_usb_setStatus"));
        ASSERT_NE(lastCall, nullptr);
        ASSERT_NE(setStatus, nullptr);
        // The status lives in the module and not in this fixture, so each test starts by setting
        // it to a known value.
        setStatus(0);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the pointer may still
        // be null. The probe is still loaded here, as members are destroyed later.
        if (setStatus) setStatus(0);
    }

    std::unique_ptr<VendorTransport> usb;
    // Keeps the module loaded; the two function pointers below are valid only as long as it is.
    DynamicLibrary probe;
    fake_usb_lastCall_t lastCall = nullptr;
    fake_usb_setStatus_t setStatus = nullptr;
};

TEST_F(VendorTransportCalls, RemembersThePathItWasLoadedBy)
{
    EXPECT_EQ(usb->libraryPath(), kFull);
}

TEST_F(VendorTransportCalls, DeviceListAndOpen)
{
    std::uint32_t n = 0;
    EXPECT_EQ(usb->getNumDevices(&n), 0);
    EXPECT_EQ(n, 3u);
    EXPECT_STREQ(lastCall()->function, "SI_GetNumDevices");
    // The caller's own pointer has to arrive, not that of a temporary copied back afterwards.
    EXPECT_EQ(lastCall()->out, &n);

    char text[kProductStringSize];
    // Without zeros in the buffer, the end of the text can only come from the call.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(usb->getProductString(2, text, 0), 0);
    EXPECT_STREQ(text, "fake 2");
    EXPECT_STREQ(lastCall()->function, "SI_GetProductString");
    EXPECT_EQ(lastCall()->buffer, text); // the caller's own buffer, not a copy
    EXPECT_EQ(lastCall()->first, 2u);
    EXPECT_EQ(lastCall()->second, 0u);
    // A second call with option 5 shows that the option is passed on and that the 0 above was not
    // a constant.
    EXPECT_EQ(usb->getProductString(1, text, 5), 0);
    EXPECT_EQ(lastCall()->second, 5u);

    DeviceHandle h = nullptr;
    EXPECT_EQ(usb->open(1, &h), 0);
    // The fake adds the device number to 0x1000, so device 1 gives 0x1001.
    EXPECT_EQ(h, handleOf(0x1001));
    EXPECT_STREQ(lastCall()->function, "SI_Open");
    EXPECT_EQ(lastCall()->first, 1u);
}

TEST_F(VendorTransportCalls, ReadAndWritePassNoOverlapStructure)
{
    const DeviceHandle h = handleOf(0x1000);
    const std::uint8_t packet[8] = {0x04, 0x08, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x08};
    std::uint32_t wrote = 0;
    EXPECT_EQ(usb->write(h, packet, 8, &wrote), 0);
    EXPECT_EQ(wrote, 8u);
    // Points at the module's live record, so the checks on the write must finish before the read
    // below overwrites it.
    const FakeUsbCall* w = lastCall();
    EXPECT_STREQ(w->function, "SI_Write");
    EXPECT_EQ(w->handle, h);
    EXPECT_EQ(w->first, 8u);
    EXPECT_EQ(w->buffer, packet);
    EXPECT_EQ(w->out, &wrote);
    EXPECT_EQ(w->overlap, nullptr);
    EXPECT_EQ(std::memcmp(w->written, packet, 8), 0);

    std::uint8_t reply[4] = {};
    std::uint32_t got = 0;
    EXPECT_EQ(usb->read(h, reply, 3, &got), 0);
    EXPECT_EQ(got, 3u);
    // Three bytes are wanted, so the fourth must keep its initial zero; a changed value would mean
    // that the read went past the request.
    const std::uint8_t expected[4] = {0x10, 0x11, 0x12, 0x00};
    EXPECT_EQ(std::memcmp(reply, expected, 4), 0);
    const FakeUsbCall* r = lastCall();
    EXPECT_STREQ(r->function, "SI_Read");
    EXPECT_EQ(r->handle, h);
    EXPECT_EQ(r->first, 3u);
    EXPECT_EQ(r->buffer, reply);
    EXPECT_EQ(r->out, &got);
    EXPECT_EQ(r->overlap, nullptr);
}

TEST_F(VendorTransportCalls, MissingCountPointersAreReplacedNotPassedOn)
{
    const DeviceHandle h = handleOf(0x1000);
    const std::uint8_t packet[2] = {0xAA, 0x55};
    std::uint8_t reply[2] = {};
    // The fake stores its results without null checks, so a null pointer passed straight through
    // would crash there. The queue check must stay last, because the check after the loop reads
    // its record.
    const std::vector<std::function<UsbStatus()>> calls = {
        [&] { return usb->getNumDevices(nullptr); },
        [&] { return usb->open(0, nullptr); },
        [&] { return usb->write(h, packet, 2, nullptr); },
        [&] { return usb->read(h, reply, 2, nullptr); },
        [&] { return usb->checkRxQueue(h, nullptr, nullptr); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i](), 0);
        EXPECT_NE(lastCall()->out, nullptr);
    }
    EXPECT_NE(lastCall()->buffer, nullptr); // the queue-status pointer of SI_CheckRXQueue
}

TEST_F(VendorTransportCalls, SettingsReachTheLibraryUnswapped)
{
    const DeviceHandle h = handleOf(0x1002);
    // One settings call with the handle and the two numbers the library should have received. A
    // zero or null stands for an argument the function does not take.
    struct Case {
        const char* function;
        std::function<UsbStatus()> call;
        DeviceHandle handle;
        std::uint32_t first;
        std::uint32_t second;
    };
    // The two time-outs differ, and two of the flush rows have unequal flags, so exchanged
    // arguments would show. SI_SetTimeouts takes no handle, hence the null in its row.
    const Case cases[] = {
        {"SI_SetBaudRate", [&] { return usb->setBaudRate(h, 833000); }, h, 833000, 0},
        {"SI_SetTimeouts", [&] { return usb->setTimeouts(1000, 250); }, nullptr, 1000, 250},
        {"SI_FlushBuffers", [&] { return usb->flushBuffers(h, true, true); }, h, 1, 1},
        {"SI_FlushBuffers", [&] { return usb->flushBuffers(h, true, false); }, h, 1, 0},
        {"SI_FlushBuffers", [&] { return usb->flushBuffers(h, false, true); }, h, 0, 1},
        {"SI_Close", [&] { return usb->close(h); }, h, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.function << " " << c.first << " " << c.second);
        EXPECT_EQ(c.call(), 0);
        EXPECT_STREQ(lastCall()->function, c.function);
        EXPECT_EQ(lastCall()->handle, c.handle);
        EXPECT_EQ(lastCall()->first, c.first);
        EXPECT_EQ(lastCall()->second, c.second);
    }

    std::uint32_t waiting = 0;
    std::uint32_t queue = 0;
    // Kept out of the table because it returns two results, and 1300 and 2 would reveal a swap.
    EXPECT_EQ(usb->checkRxQueue(h, &waiting, &queue), 0);
    EXPECT_EQ(waiting, 1300u);
    EXPECT_EQ(queue, 2u);
    EXPECT_EQ(lastCall()->handle, h);
}

TEST_F(VendorTransportCalls, EveryCallReturnsTheLibrarysStatus)
{
    const DeviceHandle h = handleOf(0x1000);
    std::uint32_t n = 0;
    std::uint32_t q = 0;
    DeviceHandle opened = nullptr;
    char text[kProductStringSize];
    std::uint8_t bytes[2] = {};
    const std::pair<const char*, std::function<UsbStatus()>> calls[] = {
        {"SI_GetNumDevices", [&] { return usb->getNumDevices(&n); }},
        {"SI_GetProductString", [&] { return usb->getProductString(0, text, 0); }},
        {"SI_Open", [&] { return usb->open(0, &opened); }},
        {"SI_Close", [&] { return usb->close(h); }},
        {"SI_Read", [&] { return usb->read(h, bytes, 2, &n); }},
        {"SI_Write", [&] { return usb->write(h, bytes, 2, &n); }},
        {"SI_SetTimeouts", [&] { return usb->setTimeouts(1000, 1000); }},
        {"SI_FlushBuffers", [&] { return usb->flushBuffers(h, true, true); }},
        {"SI_CheckRXQueue", [&] { return usb->checkRxQueue(h, &n, &q); }},
        {"SI_SetBaudRate", [&] { return usb->setBaudRate(h, 833000); }},
    };
    // The table must have as many rows as there are function names, so a function added to that
    // list fails here until it gets a row.
    ASSERT_EQ(std::size(calls), std::size(kUsbFunctionNames));
    // A time-out, an arbitrary positive number and a negative one: the status must come back
    // unchanged, without being reduced to success or failure or losing its sign.
    for (const UsbStatus status : {kUsbReadTimedOut, 0x12, -1}) {
        setStatus(status);
        for (const auto& [function, call] : calls) {
            SCOPED_TRACE(::testing::Message() << function << " status " << status);
            EXPECT_EQ(call(), status);
            // Confirms that the status came from the intended function, since the fake returns the
            // same one from each.
            EXPECT_STREQ(lastCall()->function, function);
        }
    }
}

} // namespace
} // namespace kamre
