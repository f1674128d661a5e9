// The shared-library build of the simulated instrument, loaded with dlopen and driven through
// the ten C functions as the vendor's library would be.
#include "device/UsbApi.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Loads the simulated instrument as a shared library and checks it through its C entry points
// alone, from loading to closing. The test resolves each function by name, opens device 0, then
// sends 8-byte packets and reads the replies through two lambdas that share the open handle. A
// flash write is checked twice, over the wire and in the file on disk. The steps build on each
// other, so the order matters: the environment is set before loading, and the handle is closed
// before the library is unloaded.
template <typename F> F resolve(void* lib, const char* name)
{
    return reinterpret_cast<F>(dlsym(lib, name));
}

TEST(SimUsbLibrary, LoadsWithDlopenAndActsAsTheInstrument)
{
    // The library keeps its flash where KAMRE_SIM_FLASH says; it reads it at its first call.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString flashFile = dir.filePath("flash.bin");
    qputenv("KAMRE_SIM_FLASH", flashFile.toLocal8Bit());

    void* lib = dlopen(KAMRE_SIMUSB_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : kUsbFunctionNames) EXPECT_NE(dlsym(lib, name), nullptr) << name;

    const auto getNum = resolve<SI_GetNumDevices_t>(lib, "SI_GetNumDevices");
    const auto product = resolve<SI_GetProductString_t>(lib, "SI_GetProductString");
    const auto openDev = resolve<SI_Open_t>(lib, "SI_Open");
    const auto closeDev = resolve<SI_Close_t>(lib, "SI_Close");
    const auto readDev = resolve<SI_Read_t>(lib, "SI_Read");
    const auto writeDev = resolve<SI_Write_t>(lib, "SI_Write");
    const auto timeouts = resolve<SI_SetTimeouts_t>(lib, "SI_SetTimeouts");
    const auto flushDev = resolve<SI_FlushBuffers_t>(lib, "SI_FlushBuffers");
    const auto rxQueue = resolve<SI_CheckRXQueue_t>(lib, "SI_CheckRXQueue");
    const auto baud = resolve<SI_SetBaudRate_t>(lib, "SI_SetBaudRate");
    // Stops here if a lookup failed, since the calls below go straight through these pointers.
    ASSERT_TRUE(getNum && product && openDev && closeDev && readDev && writeDev && timeouts &&
                flushDev && rxQueue && baud);

    std::uint32_t n = 0;
    ASSERT_EQ(getNum(&n), 0);
    ASSERT_EQ(n, 1u);
    char text[257];
    // Filling the buffer with 'x' means the string comparison passes only if the library wrote its
    // own terminating zero.
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(product(0, text, 0), 0);
    EXPECT_STREQ(text, "vorlax TLX2B");

    void* h = nullptr;
    ASSERT_EQ(openDev(0, &h), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(baud(h, 833000), 0);
    EXPECT_EQ(timeouts(1000, 1000), 0);
    EXPECT_EQ(flushDev(h, 1, 1), 0);

    auto send = [&](std::uint8_t code, std::uint8_t s1, std::uint8_t s2, std::uint8_t s3,
                    std::uint8_t s4, std::uint8_t s5) {
        // The last byte is the sum of the six bytes before it, cut to 8 bits: for 8, 0, 0, 1, 0,
        // 255 the sum is 264, so 8 is sent.
        std::uint8_t p[8] = {0x04, code, s1, s2,
                             s3,   s4,   s5, std::uint8_t(code + s1 + s2 + s3 + s4 + s5)};
        std::uint32_t written = 0;
        EXPECT_EQ(writeDev(h, p, 8, &written, nullptr), 0);
        EXPECT_EQ(written, 8u);
    };
    auto receive = [&](std::uint32_t want, int* status) {
        std::string out(want, '\0');
        std::uint32_t got = 0;
        *status = readDev(h, out.data(), want, &got, nullptr);
        // Cutting to the count actually read makes a short read fail the comparisons and a
        // timed-out one come back empty.
        out.resize(got);
        return out;
    };

    int st = -1;
    send(8, 0, 0, 1, 0, 255);
    EXPECT_EQ(receive(1, &st), std::string(1, '\x06'));
    EXPECT_EQ(st, 0);

    // A flash write reaches the library's flash file; the word reads back.
    send(34, 0xA4, 0x05, 0x27, 0x0F, 0);
    send(33, 0xA4, 0x05, 0, 0, 0);
    EXPECT_EQ(receive(2, &st), std::string("\x27\x0F", 2));
    QFile f(flashFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    ASSERT_EQ(data.size(), 128);
    // Word address 5 lies at byte 5 * 2 = 10, high byte first.
    EXPECT_EQ(data.mid(10, 2), QByteArray("\x27\x0F", 2));

    // Starts at 99 so that a zero afterwards must have come from the call.
    std::uint32_t waiting = 99, queue = 0;
    EXPECT_EQ(rxQueue(h, &waiting, &queue), 0);
    EXPECT_EQ(waiting, 0u);
    // The short timeout keeps the next read, which has nothing to fetch, from waiting a full
    // second.
    EXPECT_EQ(timeouts(20, 20), 0);
    EXPECT_TRUE(receive(1, &st).empty());
    EXPECT_EQ(st, 13);
    EXPECT_EQ(closeDev(h), 0);
    EXPECT_NE(closeDev(h), 0) << "the handle is gone after close";
    dlclose(lib);
}

} // namespace
