// The acknowledged sender, the link test, the quiet wait and device discovery, against the
// simulated instrument on virtual time.
#include "TestHost.h"
#include "device/DeviceLink.h"
#include "device/Discovery.h"
#include "sim/SimInstrument.h"

#include <gtest/gtest.h>

using namespace kamre;
using kamre::test::ProgramEnded;
using kamre::test::TestHost;

namespace {

// The simulated instrument behind a library that can report a read as failed although the
// instrument's bytes came with it.
class LinkSim : public sim::SimInstrument {
public:
    using SimInstrument::SimInstrument;
    // The base class fills the buffer and the byte count first, and just the returned status is
    // altered afterwards. A caller that looks at the bytes alone would still find a good answer.
    UsbStatus read(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                   std::uint32_t* bytesReturned) override
    {
        const UsbStatus s = SimInstrument::read(handle, buffer, bytesToRead, bytesReturned);
        // Only a successful read is turned into a failure; a status that was already something
        // else passes through unchanged.
        return failWithData && s == kUsbSuccess ? kUsbFailure : s;
    }
    bool failWithData = false;
};

class LinkFixture : public ::testing::Test {
protected:
    // The callback counts into shown, which is declared last and receives its 0 after conn has
    // been built. The count therefore covers calls made once the fixture is complete.
    explicit LinkFixture(std::vector<std::string> products = {sim::kProductText})
        : sim(host, config(std::move(products))), link(sim, host, state),
          conn(link, list, [this] { ++shown; })
    {}
    static sim::SimConfig config(std::vector<std::string> products)
    {
        sim::SimConfig c;
        c.products = std::move(products);
        c.noiseMv = 0;
        return c;
    }
    // Connects through the same discovery path that the tests further down check. ASSERT_TRUE
    // leaves only this helper, so after a failed connection the calling test still runs on, with
    // the failure recorded.
    void open()
    {
        QString scopeState;
        conn.connectDevice(scopeState);
        ASSERT_TRUE(state.deviceFound);
        // Messages from connecting are dropped, so a test that compares the message list sees just
        // what it caused itself.
        host.clearMessages();
    }
    // Command 8 with a harmless set-up: level 0x0800, TRIG1 rising, hysteresis 0.
    static CommandSlots trigger() { return {kCmdSetTrigger, {0, 8, 0, 1, 0, 255}}; }
    // Sends it acknowledged.
    bool sendTrigger(std::int16_t& tries)
    {
        // tries goes in as the number of attempts and comes back reduced by one for each attempt
        // made: 3 becomes 2 when the first one is answered. The quoted text becomes the start of
        // the error message.
        return link.sendCommand(trigger(), tries, 1000, QStringLiteral(" SETTRIG "));
    }

    // Members are built in this order, and it matters: sim needs host, link needs sim, host and
    // state, and conn needs link and list.
    TestHost host;
    LinkSim sim;
    LinkState state;
    DeviceLink link;
    PlainDeviceList list;
    DeviceConnection conn;
    int shown = 0;
};

TEST_F(LinkFixture, AcknowledgedCommandIsSentOnceAndStored)
{
    open();
    std::int16_t tries = 3;
    EXPECT_TRUE(sendTrigger(tries));
    EXPECT_EQ(tries, 2);
    ASSERT_EQ(sim.commandCount(8), 1);
    // Byte 0 is 0x04, then come the command, slots 1 to 5 and the checksum. Here 8 + 8 + 0 + 1 + 0
    // + 255 = 272, and 272 - 256 = 16 = 0x10.
    EXPECT_EQ(sim.packets().back(),
              (std::array<std::uint8_t, 8>{0x04, 0x08, 0x08, 0x00, 0x01, 0x00, 0xFF, 0x10}));
    // The instrument joins slots 1 and 2 into the level, 8 * 256 + 0 = 0x0800.
    EXPECT_EQ(sim.settings().trigger.level, 0x0800);
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(LinkFixture, SlotsACommandDoesNotSetKeepThePreviousValues)
{
    open();
    // A marker in a slot beyond the five that are sent; it must survive both kinds of send below.
    state.cmdParams[6] = 99;
    std::int16_t tries = 3;
    ASSERT_TRUE(sendTrigger(tries));
    // The CH1 delay sets slots 1..4; slot 5 still holds the trigger's 255 and is sent.
    tries = 3;
    ASSERT_TRUE(link.sendCommand(timeBaseOffsetSlots(1, -1), tries, 1000,
                                 QStringLiteral(" set time base offset ch1 ")));
    // The offset -1 splits into four bytes of 255, and the 255 left in slot 5 joins them. The
    // checksum is 30 + 5 * 255 = 1305, and 1305 - 5 * 256 = 25 = 0x19.
    EXPECT_EQ(sim.packets().back(),
              (std::array<std::uint8_t, 8>{0x04, 0x1E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x19}));
    // The shared slots keep the last values sent; slots beyond 5 are not touched.
    EXPECT_EQ(state.cmdParams, (CmdParams{0, 255, 255, 255, 255, 255, 99, 0, 0, 0, 0}));
    // A plain send loads its slots the same way.
    link.sendPacket(blockRequestSlots({.points = 650, .channel = 2}));
    // 650 is 2 * 256 + 138, so slots 1 and 2 hold 2 and 138, and the channel goes into slot 5.
    // Slots 3 and 4 held 255 before, so the block request must set them to 0 itself.
    EXPECT_EQ(state.cmdParams, (CmdParams{0, 2, 138, 0, 0, 2, 99, 0, 0, 0, 0}));
    EXPECT_EQ(sim.packets().back(),
              (std::array<std::uint8_t, 8>{0x04, 0x20, 0x02, 0x8A, 0x00, 0x00, 0x02, 0xAE}));
}

TEST_F(LinkFixture, SendCommandFailures)
{
    // attempts is the number of packets expected on the wire. A count of 0 or -5 still sends one
    // packet, because the first attempt is made whatever the count says.
    const struct {
        const char* name;
        std::function<void(sim::SimFaults&)> fault;
        std::int16_t tries;
        int attempts;
        const char* firstMessage;
    } cases[] = {
        {"never answers", [](sim::SimFaults& f) { f.noAnswer = true; }, 3, 3,
         " SETTRIG Comm timed out"},
        {"wrong byte", [](sim::SimFaults& f) { f.wrongAck = 0x15; }, 3, 3, " SETTRIG CommError"},
        {"zero tries still try once", [](sim::SimFaults& f) { f.noAnswer = true; }, 0, 1,
         " SETTRIG Comm timed out"},
        {"negative tries", [](sim::SimFaults& f) { f.wrongAck = 0x00; }, -5, 1,
         " SETTRIG CommError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault of the previous case has to go before open(), which needs a working instrument
        // to connect to.
        sim.faults = {};
        open();
        const auto packetsBefore = sim.packets().size();
        // The fault is set after connecting and after the packet count was taken, so it affects
        // the acknowledged send alone.
        c.fault(sim.faults);
        std::int16_t tries = c.tries;
        EXPECT_FALSE(sendTrigger(tries));
        EXPECT_EQ(int(sim.packets().size() - packetsBefore), c.attempts);
        // Two messages are expected even after three attempts: the cause is reported once, not per
        // attempt, and the general error follows it.
        EXPECT_EQ(host.messageTexts(),
                  (QStringList{QString::fromLatin1(c.firstMessage), "Error Sending Data."}));
        host.clearMessages();
        // Without this the next open() would return early, since a second activation does nothing.
        state.activatedOnce = false;
    }
}

TEST_F(LinkFixture, SendCommandWaitsTheTimeOutPerTry)
{
    open();
    sim.faults.noAnswer = true;
    const auto t0 = host.monotonicUs();
    std::int16_t tries = 3;
    EXPECT_FALSE(sendTrigger(tries));
    EXPECT_EQ(tries, 0);
    // Three tries of 20 ms pause plus the 1000 ms read time-out.
    EXPECT_GE(host.monotonicUs() - t0, 3 * 1020 * 1000);
    // The upper bound leaves 80 ms of slack per try above the 1020 ms, enough to notice a fourth
    // try or a longer pause.
    EXPECT_LT(host.monotonicUs() - t0, 3 * 1100 * 1000);
    EXPECT_EQ(sim.readTimeoutMs(), 1000u);
}

TEST_F(LinkFixture, LateAnswerWithinTimeOutIsAccepted)
{
    open();
    // 900 ms lies inside the 1000 ms time-out, so the first attempt must succeed without a second
    // packet, which the remaining 2 tries confirm.
    sim.faults.replyDelayUs = 900 * 1000;
    std::int16_t tries = 3;
    EXPECT_TRUE(sendTrigger(tries));
    EXPECT_EQ(tries, 2);
}

TEST_F(LinkFixture, PingDevice)
{
    open();
    EXPECT_TRUE(link.pingDevice());
    // The link test sends the trigger command with level 0. The checksum is 8 + 0 + 0 + 1 + 0 +
    // 255 = 264, and 264 - 256 = 8.
    EXPECT_EQ(sim.packets().back(),
              (std::array<std::uint8_t, 8>{0x04, 0x08, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x08}));
    EXPECT_TRUE(sim.isOpen());
}

TEST_F(LinkFixture, PingDeviceNeverAnsweredClosesAfterThreeTimeOuts)
{
    open();
    sim.faults.noAnswer = true;
    const auto before = sim.packets().size();
    EXPECT_FALSE(link.pingDevice());
    EXPECT_EQ(sim.packets().size() - before, 3u);
    // After three silent attempts the device is closed, and no message is shown. A wrong answer,
    // in the next test, has the opposite outcome on both points.
    EXPECT_FALSE(sim.isOpen());
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(LinkFixture, PingDeviceWrongByteGivesUpAtOnce)
{
    open();
    sim.faults.wrongAck = 0x15;
    const auto before = sim.packets().size();
    EXPECT_FALSE(link.pingDevice());
    // A wrong byte shows that something answered, and it is not retried: one packet, one message,
    // and the device stays open.
    EXPECT_EQ(sim.packets().size() - before, 1u);
    EXPECT_EQ(host.messageTexts(), QStringList{"Buffer(0) <> 6"});
    EXPECT_TRUE(sim.isOpen());
}

// A failed read is no acknowledgement, whatever its buffer holds: the test ends as for a wrong
// byte, and so does an acknowledged send.
TEST_F(LinkFixture, FailedReadIsNoAcknowledgement)
{
    open();
    // The simulator goes on answering correctly; just the status of its reads changes. It is set
    // after open() so that connecting is not affected.
    sim.failWithData = true;
    const auto before = sim.packets().size();
    EXPECT_FALSE(link.pingDevice());
    EXPECT_EQ(sim.packets().size() - before, 1u);
    EXPECT_EQ(host.messageTexts(), QStringList{"Buffer(0) <> 6"});
    host.clearMessages();
    std::int16_t tries = 3;
    EXPECT_FALSE(sendTrigger(tries));
    // The message is the one for a wrong byte, not the time-out text, so a failed read must not be
    // taken for silence.
    EXPECT_EQ(host.messageTexts(), (QStringList{" SETTRIG CommError", "Error Sending Data."}));
}

TEST_F(LinkFixture, PingDeviceAnsweredLateAfterATimeOut)
{
    open();
    // The first packet is lost; the second try is answered.
    sim.faults.dropPackets = 1;
    const auto before = sim.packets().size();
    EXPECT_TRUE(link.pingDevice());
    // The lost packet costs one time-out and the second is acknowledged. The recovered test leaves
    // no message behind.
    EXPECT_EQ(sim.packets().size() - before, 2u);
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(LinkFixture, FailedWriteEndsTheProgram)
{
    open();
    sim.faults.failWrite = true;
    // TestHost throws ProgramEnded where the program would exit. FAIL() is reached only if
    // sendPacket returns normally.
    try {
        link.sendPacket(trigger());
        FAIL() << "the program did not end";
    } catch (const ProgramEnded& e) {
        EXPECT_NE(e.status, 0);
    }
    EXPECT_EQ(host.messageTexts(),
              QStringList{"Error finding TLX2B device. Aborting application."});
}

TEST_F(LinkFixture, SlotOutsideByteRangeIsReportedAndNotSent)
{
    open();
    CommandSlots c = trigger();
    // A slot has to fit into one byte, 0 to 255. The packet is refused as a whole, so the
    // simulator's log must not grow.
    c.slot[3] = 300;
    const auto before = sim.log().size();
    link.sendPacket(c);
    EXPECT_EQ(sim.log().size(), before);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].title, "Error");
    EXPECT_EQ(host.messages()[0].text, "OverflowCommSendString Error  ''.\n");
}

TEST_F(LinkFixture, WaitRxSettle)
{
    open();
    // expectedMs is the exact virtual time slept. With nothing waiting the first poll ends the
    // wait after 100 ms; bytes that never stop arriving are given up on after 4000 ms.
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::int64_t expectedMs;
    } cases[] = {
        {"quiet", [] {}, 100},
        // Bytes already waiting: the first poll sees them, the second the same number.
        {"settled", [this] { sim.pushRxBytes(std::vector<std::uint8_t>(40, 0x11)); }, 200},
        {"never quiet", [this] { sim.faults.endlessStream = true; }, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.faults = {};
        // Empties the buffers before arranging a case, so that bytes left by the one before are
        // not counted.
        link.flushBoth();
        c.arrange();
        // sleptMs() keeps adding up over the test, so the wait is measured as a difference.
        const auto slept = host.sleptMs();
        link.waitRxSettle();
        EXPECT_EQ(host.sleptMs() - slept, c.expectedMs);
    }
}

TEST_F(LinkFixture, WaitRxSettleFollowsAStreamUntilItStops)
{
    open();
    // A block of 650 points is still arriving: the wait lasts until two polls agree.
    link.sendPacket(blockRequestSlots({.points = 650, .channel = 1}));
    link.waitRxSettle();
    // 650 points arrive as 1300 bytes, two per point. They are still queued afterwards because the
    // wait counts bytes and does not read them.
    EXPECT_EQ(sim.queuedBytes(), 1300u);
    EXPECT_GE(host.sleptMs(), 200);
    EXPECT_LT(host.sleptMs(), 4000);
}

// Discovery ---------------------------------------------------------------------------------

struct DiscoveryCase {
    const char* name;
    std::vector<std::string> products;
    int openedIndex; // -1: nothing opened
    QStringList messages;
    bool ends;
};

// A failing case is reported by its name, not as the bytes of the record.
void PrintTo(const DiscoveryCase& c, std::ostream* os)
{
    *os << c.name;
}

class Discovery : public ::testing::TestWithParam<DiscoveryCase> {};

TEST_P(Discovery, FindsTheFirstMatchingDevice)
{
    const DiscoveryCase& c = GetParam();
    TestHost host;
    sim::SimConfig cfg;
    cfg.products = c.products;
    sim::SimInstrument sim(host, cfg);
    LinkState state;
    DeviceLink link(sim, host, state);
    PlainDeviceList list;
    int shown = 0;
    DeviceConnection conn(link, list, [&] { ++shown; });
    QString scopeState;
    bool ended = false;
    try {
        conn.connectDevice(scopeState);
    } catch (const ProgramEnded& e) {
        ended = true;
        EXPECT_NE(e.status, 0);
    }
    EXPECT_EQ(ended, c.ends);
    // The state text is written even on the paths that end the program or find no device.
    EXPECT_EQ(scopeState, "Idle");
    EXPECT_EQ(sim.openedIndex(), c.openedIndex);
    EXPECT_EQ(host.messageTexts(), c.messages);
    // The list receives the text of every attached device, matching or not, cut at 256 characters.
    ASSERT_EQ(list.count(), int(c.products.size()));
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.itemText(i).toStdString(), c.products[std::size_t(i)].substr(0, 256));
    if (c.openedIndex >= 0) {
        EXPECT_TRUE(state.deviceFound);
        EXPECT_EQ(list.currentIndex(), c.openedIndex);
        EXPECT_FALSE(list.isEnabled());
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(sim.baudRate(), 833000u);
        // Devices other than the opened one are never opened.
        for (int i = 0; i < int(c.products.size()); ++i) {
            if (i != c.openedIndex) {
                EXPECT_EQ(sim.devices()[std::size_t(i)].openAttempts, 0) << i;
            }
        }
    }
}

// Longer than the 256 characters a product text can have, so the list entry must come out
// shortened.
const std::string kLong(300, 'x');

// A device matches when its text begins with lower-case "vorlax", and the first match wins.
// Devices without a match end the program, whereas no device at all gives a message and a normal
// return.
INSTANTIATE_TEST_SUITE_P(
    Texts, Discovery,
    ::testing::Values(
        DiscoveryCase{"one", {"vorlax TLX2B"}, 0, {}, false},
        DiscoveryCase{"two matching: lower index", {"vorlax A", "vorlax B"}, 0, {}, false},
        DiscoveryCase{"prefix only", {"other", "vorlaxZZZ"}, 1, {}, false},
        DiscoveryCase{"capital V does not match",
                      {"Vorlax TLX2B"},
                      -1,
                      {"Error finding TLX2B device. Aborting application."},
                      true},
        DiscoveryCase{"none attached", {}, -1, {"ERROR!!! No attached device is found!!!"}, false},
        DiscoveryCase{"long text", {kLong, "vorlax"}, 1, {}, false}),
    [](const auto& info) {
        // GoogleTest accepts just letters, digits and underscores in these names, so "long text"
        // becomes "long_text".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(DiscoveryFailures, CountOpenAndBaudRate)
{
    const struct {
        const char* name;
        std::function<void(sim::SimFaults&)> fault;
        QStringList messages;
        bool ends;
    } cases[] = {
        {"count fails",
         [](sim::SimFaults& f) { f.failDeviceCount = true; },
         {"Error finding USB device. Aborting application."},
         true},
        {"open fails",
         [](sim::SimFaults& f) { f.failOpen = true; },
         {"Error opening device: vorlax TLX2B. Application is aborting. Reset hardware and try "
          "again."},
         true},
        {"baud rate fails",
         [](sim::SimFaults& f) { f.failBaudRate = true; },
         {"error seting baud rate"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        sim::SimInstrument sim(host);
        c.fault(sim.faults);
        LinkState state;
        DeviceLink link(sim, host, state);
        PlainDeviceList list;
        DeviceConnection conn(link, list, {});
        QString scopeState;
        bool ended = false;
        try {
            conn.connectDevice(scopeState);
        } catch (const ProgramEnded&) {
            ended = true;
        }
        // A failed count or a failed open ends the program; a failed baud rate is reported and
        // connectDevice returns.
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(host.messageTexts(), c.messages);
    }
}

TEST(DiscoveryText, ByteStringStopsAtZeroOrAt256)
{
    std::array<std::uint8_t, 257> b{};
    // Fills the 257th byte too, so no zero stops the text and the limit of 256 alone decides its
    // length.
    b.fill('a');
    EXPECT_EQ(DeviceConnection::byteString(b.data()).size(), 256);
    b[3] = 0;
    EXPECT_EQ(DeviceConnection::byteString(b.data()), "aaa");
    b[0] = 0xE9; // an 8-bit character keeps its code
    // 0xE9 alone is not valid UTF-8, so this also shows that bytes are not decoded as such.
    EXPECT_EQ(DeviceConnection::byteString(b.data()), QString(QChar(0xE9)) + "aa");
}

TEST_F(LinkFixture, SecondActivationDoesNothing)
{
    open();
    const auto logSize = sim.log().size();
    // Lower case on purpose: connecting writes "Idle", so an unchanged "idle" proves that the call
    // returned before touching the text.
    QString scopeState = "idle";
    conn.connectDevice(scopeState);
    EXPECT_EQ(scopeState, "idle");
    EXPECT_EQ(sim.log().size(), logSize);
}

} // namespace
