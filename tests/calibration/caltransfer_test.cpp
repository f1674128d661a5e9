// The flash word transfers and the read and write of the whole record, against the simulated
// instrument on virtual time, with a link that can lose the packets of one flash word.
#include "TestHost.h"
#include "calibration/CalTransfer.h"
#include "sim/SimInstrument.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kamre;
using kamre::test::TestHost;

namespace {

// The simulated instrument behind a link that swallows the flash commands (33 or 34) for one
// word, as a flash cell that does not take a write or a reply that never comes.
class LossyFlash : public Transport {
public:
    explicit LossyFlash(sim::SimInstrument& sim) : m_sim(sim) {}
    int lostCommand = 0;
    std::int32_t lostAddress = -1;

    UsbStatus getNumDevices(std::uint32_t* n) override { return m_sim.getNumDevices(n); }
    UsbStatus getProductString(std::uint32_t d, void* b, std::uint32_t o) override
    {
        return m_sim.getProductString(d, b, o);
    }
    UsbStatus open(std::uint32_t d, DeviceHandle* h) override { return m_sim.open(d, h); }
    UsbStatus close(DeviceHandle h) override { return m_sim.close(h); }
    UsbStatus read(DeviceHandle h, void* b, std::uint32_t n, std::uint32_t* got) override
    {
        return m_sim.read(h, b, n, got);
    }
    UsbStatus write(DeviceHandle h, const void* b, std::uint32_t n, std::uint32_t* put) override
    {
        const auto* p = static_cast<const std::uint8_t*>(b);
        if (n == 8 && p[1] == lostCommand && (p[2] << 8 | p[3]) == lostAddress) {
            if (put) *put = n;
            return kUsbSuccess;
        }
        return m_sim.write(h, b, n, put);
    }
    UsbStatus setTimeouts(std::uint32_t r, std::uint32_t w) override
    {
        return m_sim.setTimeouts(r, w);
    }
    UsbStatus flushBuffers(DeviceHandle h, bool t, bool r) override
    {
        return m_sim.flushBuffers(h, t, r);
    }
    UsbStatus checkRxQueue(DeviceHandle h, std::uint32_t* n, std::uint32_t* s) override
    {
        return m_sim.checkRxQueue(h, n, s);
    }
    UsbStatus setBaudRate(DeviceHandle h, std::uint32_t r) override
    {
        return m_sim.setBaudRate(h, r);
    }

private:
    sim::SimInstrument& m_sim;
};

class CalTransfer : public ::testing::Test {
protected:
    CalTransfer() : sim(host), lossy(sim), link(lossy, host, state)
    {
        EXPECT_EQ(sim.open(0, &state.deviceHandle), kUsbSuccess);
        state.deviceFound = true;
        sim.setTimeouts(1000, 1000);
    }
    CalTransferView view()
    {
        return {[this](float v) { progress.push_back(v); },
                [this](const QString& s) { statuses.push_back(s); },
                [this](std::size_t i) { broken.push_back(i); }};
    }
    // The command codes and addresses of the flash packets taken, in order.
    std::vector<std::pair<int, int>> flashPackets() const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& p : sim.packets())
            if (p[1] == 33 || p[1] == 34) out.push_back({p[1], p[2] << 8 | p[3]});
        return out;
    }

    TestHost host;
    sim::SimInstrument sim;
    LossyFlash lossy;
    LinkState state;
    DeviceLink link;
    std::vector<float> progress;
    QStringList statuses;
    std::vector<std::size_t> broken; // writeBroken's indexes, in order
};

// The record the simulated instrument leaves the factory with.
const CalRecord kFactory = {2041, 2056, 2044, 2053, 10124, 9893, 10061, 9947, 10018, 104, 72};

TEST_F(CalTransfer, WordRoundTripAndItsPackets)
{
    writeCalWord(link, 0xA404, 10500);
    // 10500 = 0x2904 at 0xA404; checksum 0x22 + 0xA4 + 0x04 + 0x29 + 0x04 = 0xF7.
    EXPECT_EQ(sim.packets().back(),
              (std::array<std::uint8_t, 8>{0x04, 0x22, 0xA4, 0x04, 0x29, 0x04, 0x00, 0xF7}));
    EXPECT_EQ(sim.flashWord(0xA404), 10500);
    EXPECT_EQ(readCalWord(link, 0xA404), 10500);
    // Command 33 for 0xA404: checksum 0x21 + 0xA4 + 0x04 = 0xC9.
    EXPECT_EQ(sim.packets().back(),
              (std::array<std::uint8_t, 8>{0x04, 0x21, 0xA4, 0x04, 0x00, 0x00, 0x00, 0xC9}));
}

TEST_F(CalTransfer, ReadLimitsTheHighByteTo64)
{
    struct Case {
        std::uint16_t flash;
        std::int32_t read;
    };
    const Case cases[] = {
        {0xFFFF, 16639}, {0x4000, 16384}, {0x40FF, 16639}, {0x4100, 16384}, {0x0000, 0}};
    for (const Case& c : cases) {
        sim.setFlashWord(0xA403, c.flash);
        EXPECT_EQ(readCalWord(link, 0xA403), c.read) << std::hex << c.flash;
    }
}

TEST_F(CalTransfer, WriteSendsTheLow16Bits)
{
    writeCalWord(link, 0xA400, -1);
    EXPECT_EQ(sim.flashWord(0xA400), 0xFFFF);
    EXPECT_EQ(readCalWord(link, 0xA400), 16639);
    writeCalWord(link, 0xA401, 70000); // 70000 - 65536
    EXPECT_EQ(sim.flashWord(0xA401), 4464);
}

TEST_F(CalTransfer, AReadThatTimesOutHasNoWord)
{
    sim.faults.noAnswer = true;
    EXPECT_EQ(readCalWord(link, 0xA400), std::nullopt);
    sim.faults.noAnswer = false;
    // A stale reply waiting in the queue is flushed, not taken for the word.
    lossy.lostCommand = 33;
    lossy.lostAddress = 0xA401;
    sim.pushRxBytes({0x12, 0x34});
    EXPECT_EQ(readCalWord(link, 0xA401), std::nullopt);
}

// Stray bytes before the reply: the two bytes read are not the word, and more are waiting.
TEST_F(CalTransfer, AReplyWithStrayBytesHasNoWord)
{
    sim.faults.garbageBeforeReply = {0xAA, 0x55, 0x13};
    EXPECT_EQ(readCalWord(link, 0xA400), std::nullopt);
    sim.faults.garbageBeforeReply.clear();
    EXPECT_EQ(readCalWord(link, 0xA400), 2041);
}

TEST_F(CalTransfer, RecordReadWithProgress)
{
    const CalReadResult r = readCalRecord(link, view());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.contents.words, kFactory);
    EXPECT_EQ(r.contents.ids.hardwareId, 0x0201);
    EXPECT_EQ(r.contents.ids.firmwareId, 0x0106);
    // 0, then 13 steps of 100/14 (the settle wait, eleven words, the hardware ID), then 100.
    ASSERT_EQ(progress.size(), 15u);
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_NEAR(progress[13], 1300.0 / 14.0, 1e-3);
    EXPECT_EQ(progress.back(), 100.0f);
    std::vector<std::pair<int, int>> expected;
    for (int a = 0xA400; a <= 0xA40A; ++a) expected.push_back({33, a});
    expected.push_back({33, 0xA43D});
    expected.push_back({33, 0xA43E});
    EXPECT_EQ(flashPackets(), expected);
}

TEST_F(CalTransfer, RecordReadStopsAtTheFirstWordThatDoesNotCome)
{
    lossy.lostCommand = 33;
    lossy.lostAddress = 0xA405;
    const CalReadResult r = readCalRecord(link, view());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedAddress, 0xA405);
    EXPECT_LT(progress.back(), 100.0f);
    EXPECT_EQ(flashPackets().size(), 5u); // 0xA400..0xA404 answered, 0xA405 lost, no more
}

TEST_F(CalTransfer, RecordWriteVerifiesEveryWord)
{
    CalRecord words = kFactory;
    words[4] = 10493;
    words[8] = 9950;
    words[9] = 16639; // the largest word that reads back whole
    const CalWriteResult r = writeCalRecord(link, words, view());
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.allAnswered());
    EXPECT_EQ(r.held(), words);
    for (std::size_t i = 0; i < kCalWords; ++i) {
        EXPECT_EQ(r.words[i].readBack, words[i]) << i;
        EXPECT_TRUE(r.words[i].exact()) << i;
    }
    EXPECT_EQ(sim.flashWord(0xA404), 10493);
    EXPECT_EQ(sim.flashWord(0xA43F), 55);
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Writing Cal Data")});
    EXPECT_EQ(progress.back(), 100.0f);
    EXPECT_TRUE(broken.empty());
    std::vector<std::pair<int, int>> expected;
    for (int a = 0xA400; a <= 0xA40A; ++a) expected.push_back({34, a});
    expected.push_back({34, 0xA43F});
    for (int a = 0xA400; a <= 0xA40A; ++a) expected.push_back({33, a});
    EXPECT_EQ(flashPackets(), expected);
}

// A word above 16639 reads back with its high byte limited to 64: it checks when it reads back
// as a flash that took it answers, not as written.
TEST_F(CalTransfer, AWordAbove16639ChecksAsACorrectFlashReadsIt)
{
    struct Case {
        std::int32_t word;
        std::int32_t readBack; // worked out by hand: min(high byte, 64) x 256 + low byte
    };
    const Case cases[] = {{16640, 16384}, {20000, 16416}, {0xFFFF, 16639}, {0x4100, 16384}};
    for (const Case& c : cases) {
        CalRecord words = kFactory;
        words[5] = c.word;
        progress.clear();
        const CalWriteResult r = writeCalRecord(link, words, view());
        EXPECT_TRUE(r.ok()) << c.word;
        EXPECT_EQ(sim.flashWord(0xA405), c.word);
        EXPECT_EQ(r.words[5].readBack, c.readBack) << c.word;
        EXPECT_FALSE(r.words[5].exact()) << c.word;
        EXPECT_EQ(r.held()[5], c.word) << "the flash holds the word written";
        EXPECT_EQ(progress.back(), 100.0f) << c.word;
    }
}

TEST_F(CalTransfer, RecordWriteReadsBackEveryWordAlsoAfterOneThatFails)
{
    struct Case {
        const char* what;
        int lostCommand;
        std::int32_t lostAddress;
        std::size_t index;
        std::int32_t value; // written into word index
        std::optional<std::int32_t> readBack;
        std::int32_t held; // what the word is taken to hold after the write
    };
    const Case cases[] = {
        {"a write that does not take", 34, 0xA405, 5, 9000, 9893, 9893},
        {"a word above 16639 that does not take", 34, 0xA405, 5, 20000, 9893, 9893},
        {"the first word does not take", 34, 0xA400, 0, 2050, 2041, 2041},
        {"a read-back that does not come", 33, 0xA403, 3, 2060, std::nullopt, 2060},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < kCalWords; ++i)
            sim.setFlashWord(std::uint16_t(0xA400 + i), std::uint16_t(kFactory[i]));
        lossy.lostCommand = c.lostCommand;
        lossy.lostAddress = c.lostAddress;
        progress.clear();
        CalRecord words = kFactory;
        words[c.index] = c.value;
        words[10] = 80; // a later word that does take
        const CalWriteResult r = writeCalRecord(link, words, view());
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.allAnswered(), c.readBack.has_value()) << c.what;
        EXPECT_EQ(r.words[c.index].readBack, c.readBack) << c.what;
        EXPECT_FALSE(r.words[c.index].verified()) << c.what;
        CalRecord held = words;
        held[c.index] = c.held;
        EXPECT_EQ(r.held(), held) << c.what;
        for (std::size_t i = 0; i < kCalWords; ++i) {
            if (i != c.index) {
                EXPECT_TRUE(r.words[i].verified()) << c.what << " word " << i;
            }
        }
        EXPECT_LT(progress.back(), 100.0f) << c.what;
    }
}

// The instrument unplugged at the sixth word: the view hears which word it was before the
// program's end message, and only while the write is under way.
TEST_F(CalTransfer, AWriteThatBreaksOffNamesItsWordBeforeTheEnd)
{
    struct Case {
        int writesBefore;
        std::size_t index;
    };
    const Case cases[] = {{5, 5}, {0, 0}, {11, kCalWords}}; // kCalWords: the closing word
    for (const Case& c : cases) {
        broken.clear();
        host.clearMessages();
        sim.faults = {};
        sim.faults.writesBeforeFailure = c.writesBefore;
        std::size_t messagesBefore = 99;
        CalTransferView v = view();
        v.writeBroken = [&](std::size_t i) {
            broken.push_back(i);
            messagesBefore = host.messages().size();
        };
        EXPECT_THROW(writeCalRecord(link, kFactory, v), test::ProgramEnded) << c.index;
        EXPECT_EQ(broken, std::vector<std::size_t>{c.index});
        EXPECT_EQ(messagesBefore, 0u) << "before the end's message";
        EXPECT_EQ(host.messageTexts(),
                  QStringList{"Error finding TLX2B device. Aborting application."});
    }
    // Outside a write a failed packet ends the program without the notice.
    broken.clear();
    EXPECT_THROW(readCalWord(link, 0xA400), test::ProgramEnded);
    EXPECT_TRUE(broken.empty());
}

} // namespace
