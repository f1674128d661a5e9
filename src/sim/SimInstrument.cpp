// The simulated instrument's command handling, signals, timing and receive queue.
#include "sim/SimInstrument.h"

#include "sim/DelayDecoding.h"
#include "util/Rounding.h"

#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace kamre::sim {

namespace {

constexpr std::uint8_t kStartByte = 0x04;
constexpr std::uint8_t kAck = 0x06;
// Arrival time of a source that has nothing to send. As the largest value it loses against a real
// time in std::min; nothing may be added to it, or it would overflow.
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// The built-in generator: CH1 a sine, CH2 a square derived from it, so that on the generator's
// own time axis the sine rises through 0 V at 0 and every 100 ns, the square rises at 0 and
// every 1 us and falls half-way.
constexpr double kSineAmplitudeMv = 500.0;
// Picoseconds in a second divided by the frequency in hertz: 1e12 / 10e6 = 100,000 ps.
constexpr double kSinePeriodPs = 1e12 / 10e6;
constexpr double kSquareHighMv = 400.0;
constexpr double kSquarePeriodPs = 1e12 / 1e6;

// The span over which the range of a replaced signal is measured, and its sampling step.
constexpr double kRangeSpanPs = 2e6;
// 2e6 ps in 20,000 steps puts the samples 100 ps apart, so a pulse shorter than that can fall
// between two of them and not count towards the range.
constexpr int kRangeSamples = 20000;

// Bits per byte on the serial link behind the USB bridge (start, 8 data, stop).
constexpr double kBitsPerByte = 10.0;

// The SplitMix64 mixing step. The additions and multiplications wrap modulo 2^64, which unsigned
// arithmetic guarantees, and equal inputs give equal outputs, so the noise built on it can be
// repeated.
std::uint64_t splitMix64(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Joins two bytes, high byte first: 0x12, 0x34 gives 0x1234.
std::uint16_t word(const std::uint8_t* p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

std::int32_t signed32(const std::uint8_t* p)
{
    // The bytes are widened to unsigned before the shift, since shifting a promoted int by 24
    // could run into its sign bit. FF FF FF FE becomes -2.
    const std::uint32_t u = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                            std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
    return static_cast<std::int32_t>(u);
}

// 50 points repeated: mostly no error, +-1 ps (no error either), small errors of 2..5 ps, large
// ones of 40 and 127 ps either way, and the extreme 128.
constexpr std::uint8_t kLinearityPattern[50] = {
    0, 0, 1,   0, 0, 255, 0, 0,   0, 2, 0,  0, 254, 0,   0, 3, 0,   0, 0, 253, 0, 1, 0,   0, 5,
    0, 0, 251, 0, 0, 0,   0, 128, 0, 0, 40, 0, 0,   216, 0, 0, 127, 0, 0, 129, 0, 0, 255, 1, 0};

} // namespace

QString SimConfig::defaultFlashFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kamre-sim/flash.bin");
}

int TriggerSetting::input() const
{
    // The codes pair up by input: 1 and 2 belong to input 1, 21 and 22 to input 2. The 0 for other
    // codes makes triggerArrives report that no trigger comes.
    switch (inputEdge) {
    case 1:
    case 2:
        return 1;
    case 21:
    case 22:
        return 2;
    default:
        return 0;
    }
}

std::int64_t SimInstrument::Pending::dueUs(std::size_t i) const
{
    // Multiplies from the first byte instead of adding up rounded steps, so rounding errors do not
    // accumulate. At 86.8 us per byte, byte 3 is due 260 us after byte 0.
    return firstUs + static_cast<std::int64_t>(std::floor(double(i) * perByteUs));
}

SimInstrument::SimInstrument(Clock& clock, SimConfig config)
    : m_clock(clock), m_config(std::move(config)), m_flash(m_config.flashFile)
{
    for (const std::string& p : m_config.products) m_devices.push_back({p, 0, 0});
    // The signal ranges have to be known before the first point or block request, because
    // triggerArrives compares the trigger level with them.
    updateRange(1);
    updateRange(2);
}

std::uint8_t SimInstrument::linearityErrorByte(int index)
{
    const int n = int(std::size(kLinearityPattern));
    // The second modulo brings negative indexes into the table: -1 gives -1 + 50 = 49, the last
    // entry, and 51 gives entry 1.
    return kLinearityPattern[((index % n) + n) % n];
}

// ---- USB operations ----

bool SimInstrument::validHandle(DeviceHandle handle) const
{
    // The handle is the address of a member of this object. It stops being accepted on close and
    // is accepted again after the next open, which hands out the same address.
    return m_open && handle == static_cast<const void*>(&m_handleToken);
}

void SimInstrument::logEvent(SimEvent event, std::vector<std::uint8_t> bytes, std::uint32_t a,
                             std::uint32_t b)
{
    // The oldest entry makes room, so the log has a fixed upper size. m_commandCounts is kept
    // apart from it, so commandCount still includes packets whose entries have dropped out.
    if (m_log.size() >= kLogCapacity) m_log.pop_front();
    m_log.push_back({m_clock.nowUs(), event, std::move(bytes), a, b});
}

UsbStatus SimInstrument::getNumDevices(std::uint32_t* numDevices)
{
    if (!numDevices) return kUsbFailure;
    if (faults.failDeviceCount) {
        *numDevices = 0;
        return kUsbFailure;
    }
    *numDevices = std::uint32_t(m_devices.size());
    return kUsbSuccess;
}

UsbStatus SimInstrument::getProductString(std::uint32_t deviceNum, void* buffer,
                                          std::uint32_t /*options*/)
{
    if (!buffer || deviceNum >= m_devices.size()) return kUsbFailure;
    SimDevice& dev = m_devices[deviceNum];
    // Counted before the fault is looked at, so failed queries are included. open counts its
    // attempts in the same way.
    ++dev.productQueries;
    if (faults.failProductString) return kUsbFailure;
    // A text that fills the whole buffer arrives without its terminating zero.
    auto* out = static_cast<char*>(buffer);
    const std::size_t n = std::min<std::size_t>(dev.product.size(), kProductStringSize);
    std::memcpy(out, dev.product.data(), n);
    if (n < kProductStringSize) out[n] = '\0';
    return kUsbSuccess;
}

UsbStatus SimInstrument::open(std::uint32_t deviceNum, DeviceHandle* handle)
{
    if (!handle || deviceNum >= m_devices.size()) return kUsbFailure;
    ++m_devices[deviceNum].openAttempts;
    if (faults.failOpen) return kUsbFailure;
    // Opening again while open (the start-up retry may do so) gives the same session afresh.
    pump();
    // After pump has moved over what was already due, both queues are emptied, so the new session
    // starts without old replies. A linearity calibration still running is not stopped, and its
    // later bytes arrive in this session.
    m_rx.clear();
    m_pending.clear();
    m_open = true;
    m_openIndex = int(deviceNum);
    *handle = static_cast<void*>(&m_handleToken);
    logEvent(SimEvent::Open, {}, deviceNum);
    return kUsbSuccess;
}

UsbStatus SimInstrument::close(DeviceHandle handle)
{
    if (!validHandle(handle)) return kUsbFailure;
    // Brings a running calibration up to the present before the queues are emptied. It goes on
    // while closed, and pump then discards its bytes.
    pump();
    m_rx.clear();
    m_pending.clear();
    m_open = false;
    logEvent(SimEvent::Close);
    return kUsbSuccess;
}

UsbStatus SimInstrument::read(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                              std::uint32_t* bytesReturned)
{
    if (bytesReturned) *bytesReturned = 0;
    // A null buffer is accepted when no bytes are asked for. The returned count is already 0 here,
    // so the failures below report no bytes.
    if (!validHandle(handle) || (!buffer && bytesToRead > 0)) return kUsbFailure;
    if (faults.failRead) return kUsbFailure;
    pump();
    // One deadline covers the whole read rather than starting afresh with each byte. With a
    // timeout of 0 the loop ends at once and the caller gets what is already queued.
    const std::int64_t deadline = m_clock.nowUs() + std::int64_t(m_readTimeoutMs) * 1000;
    while (m_rx.size() < bytesToRead) {
        const std::int64_t now = m_clock.nowUs();
        if (now >= deadline) break;
        // Sleeps until the next byte or the deadline, whichever is earlier, rather than polling.
        // If nothing is on its way, value_or(kNever) leaves the deadline as the time to wake.
        const std::int64_t wake = std::min(nextArrivalUs().value_or(kNever), deadline);
        if (wake > now) m_clock.sleepUs(wake - now);
        pump();
    }
    const std::size_t n = std::min<std::size_t>(bytesToRead, m_rx.size());
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = m_rx.front();
        m_rx.pop_front();
    }
    if (bytesReturned) *bytesReturned = std::uint32_t(n);
    // A short read is a success: 2 bytes out of 4 requested return kUsbSuccess with a count of 2.
    // The timeout status is kept for a read that got nothing.
    if (n == 0 && bytesToRead > 0) return kUsbReadTimedOut;
    return kUsbSuccess;
}

UsbStatus SimInstrument::write(DeviceHandle handle, const void* buffer, std::uint32_t bytesToWrite,
                               std::uint32_t* bytesWritten)
{
    if (bytesWritten) *bytesWritten = 0;
    if (!validHandle(handle) || (!buffer && bytesToWrite > 0)) return kUsbFailure;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (faults.writesBeforeFailure) {
        if (*faults.writesBeforeFailure <= 0) {
            faults.failWrite = true;
            faults.writesBeforeFailure.reset();
        } else {
            --*faults.writesBeforeFailure;
        }
    }
    if (faults.failWrite) {
        logEvent(SimEvent::FailedWrite, std::vector<std::uint8_t>(in, in + bytesToWrite));
        return kUsbFailure;
    }
    pump();
    std::uint32_t at = 0;
    for (; at + 8 <= bytesToWrite; at += 8) {
        const std::uint8_t* p = in + at;
        unsigned sum = 0;
        for (int i = 1; i <= 6; ++i) sum += p[i];
        std::vector<std::uint8_t> bytes(p, p + 8);
        if (p[0] != kStartByte || (sum & 0xFF) != p[7]) {
            logEvent(SimEvent::IgnoredWrite, std::move(bytes));
            continue;
        }
        logEvent(SimEvent::Packet, std::move(bytes));
        takePacket(p);
    }
    if (at < bytesToWrite)
        logEvent(SimEvent::IgnoredWrite, std::vector<std::uint8_t>(in + at, in + bytesToWrite));
    if (bytesWritten) *bytesWritten = bytesToWrite;
    return kUsbSuccess;
}

UsbStatus SimInstrument::setTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs)
{
    // No handle is needed, so the timeouts can be set before opening. read takes its deadline from
    // the value in force when it is called.
    m_readTimeoutMs = readTimeoutMs;
    m_writeTimeoutMs = writeTimeoutMs;
    logEvent(SimEvent::SetTimeouts, {}, readTimeoutMs, writeTimeoutMs);
    return kUsbSuccess;
}

UsbStatus SimInstrument::flushBuffers(DeviceHandle handle, bool flushTransmit, bool flushReceive)
{
    if (!validHandle(handle)) return kUsbFailure;
    // The transmit flag is just logged: write handles its packets before it returns, so there is
    // no send buffer to empty.
    logEvent(SimEvent::Flush, {}, flushTransmit ? 1 : 0, flushReceive ? 1 : 0);
    if (flushReceive) {
        // Replies still on their way are dropped too; a running linearity calibration goes on,
        // only the error bytes that have arrived are lost.
        pump();
        m_rx.clear();
        m_pending.clear();
    }
    return kUsbSuccess;
}

UsbStatus SimInstrument::checkRxQueue(DeviceHandle handle, std::uint32_t* numBytesInQueue,
                                      std::uint32_t* queueStatus)
{
    if (!validHandle(handle) || !numBytesInQueue) return kUsbFailure;
    pump();
    // Adding bytes at each status query, not once, means that a caller who reads until the queue
    // is empty finds new ones whenever it asks again.
    if (faults.endlessStream) m_rx.insert(m_rx.end(), faults.endlessStreamBytes, 0xA5);
    *numBytesInQueue = std::uint32_t(m_rx.size());
    // Our own queue status: 1 while bytes are waiting, else 0.
    if (queueStatus) *queueStatus = m_rx.empty() ? 0 : 1;
    return kUsbSuccess;
}

UsbStatus SimInstrument::setBaudRate(DeviceHandle handle, std::uint32_t baudRate)
{
    if (!validHandle(handle)) return kUsbFailure;
    logEvent(SimEvent::SetBaudRate, {}, baudRate);
    // Zero is refused because startBlock divides by the baud rate. A refused rate leaves the
    // previous one in force.
    if (faults.failBaudRate || baudRate == 0) return kUsbFailure;
    m_baudRate = baudRate;
    return kUsbSuccess;
}

// ---- test access ----

void SimInstrument::setSignal(int channel, Signal signal)
{
    if (channel == 1)
        m_config.ch1 = std::move(signal);
    else if (channel == 2)
        m_config.ch2 = std::move(signal);
    else
        return;
    // Must follow a change of signal, or triggerArrives would go on judging levels by the old one.
    // An empty signal brings back the built-in generator and its range.
    updateRange(channel);
}

void SimInstrument::pushRxBytes(const std::vector<std::uint8_t>& bytes)
{
    // Bytes already due go in front of the pushed ones. Pushed bytes bypass m_pending, so they can
    // be read at once, but while the device is closed the next pump discards them.
    pump();
    m_rx.insert(m_rx.end(), bytes.begin(), bytes.end());
}

std::vector<SimLogEntry> SimInstrument::events(SimEvent event) const
{
    std::vector<SimLogEntry> out;
    for (const SimLogEntry& e : m_log)
        if (e.event == event) out.push_back(e);
    return out;
}

std::vector<std::array<std::uint8_t, 8>> SimInstrument::packets() const
{
    std::vector<std::array<std::uint8_t, 8>> out;
    for (const SimLogEntry& e : m_log) {
        if (e.event != SimEvent::Packet) continue;
        std::array<std::uint8_t, 8> p{};
        // write logs Packet entries with exactly eight bytes, which is why the copy fits the
        // array.
        std::copy(e.bytes.begin(), e.bytes.end(), p.begin());
        out.push_back(p);
    }
    return out;
}

int SimInstrument::commandCount(std::uint8_t code) const
{
    const auto it = m_commandCounts.find(code);
    return it == m_commandCounts.end() ? 0 : it->second;
}

std::size_t SimInstrument::queuedBytes()
{
    // Bytes do not move by themselves as time passes, so the queue has to be brought up to date
    // before it is counted.
    pump();
    return m_rx.size();
}

std::optional<std::uint16_t> SimInstrument::flashWord(std::uint16_t address) const
{
    return m_flash.read(address);
}

void SimInstrument::setFlashWord(std::uint16_t address, std::uint16_t value)
{
    // Takes the same path as command 34: an address outside the flash area is ignored, and with a
    // flash file the change is saved there too.
    m_flash.write(address, value);
}

// ---- commands ----

void SimInstrument::takePacket(const std::uint8_t* p)
{
    const std::uint8_t code = p[1];
    const std::uint8_t* s = p + 2; // slots 1..5
    // Counted ahead of the fault checks, so commandCount tells what was sent, not what was
    // answered.
    ++m_commandCounts[code];
    if (faults.noAnswer) return;
    if (faults.dropPackets > 0) {
        --faults.dropPackets;
        return;
    }
    switch (code) {
    case 8:
        // The settings are taken over only when the right acknowledgement goes out. Under the
        // wrongAck fault they keep their old values, and the other acknowledged settings commands
        // follow the same rule.
        if (acknowledge()) m_settings.trigger = {word(s), s[2], s[3], s[4]};
        break;
    case 9:
        if (acknowledge()) {
            m_settings.gainCH1 = s[0];
            m_settings.gainCH2 = s[1];
        }
        break;
    case 26:
        pointSample(p);
        break;
    case 27:
        if (acknowledge()) m_settings.triggerTimeout = word(s);
        break;
    case 29: {
        if (faults.wrongAck) {
            queueReply({*faults.wrongAck});
            break;
        }
        // The calibration starts as its acknowledgement goes out; the error bytes follow one
        // per step. Another command 29 starts it again from the first point.
        m_linStartUs = queueReply({kAck});
        // Starts again at the first point. m_linStartUs is the time the acknowledgement is due,
        // and the first error byte follows one step later.
        m_linSent = 0;
        m_linActive = true;
        break;
    }
    case 30:
        if (acknowledge()) m_settings.delayCH1Ps = signed32(s);
        break;
    case 31:
        if (acknowledge()) m_settings.timeStepPs = signed32(s);
        break;
    case 32:
        startBlock(p);
        break;
    case 33: {
        // An address outside the flash reads as 0xFFFF, the same as an erased word. The two data
        // bytes are the whole reply, with no acknowledgement before them.
        const std::uint16_t w = m_flash.read(word(s)).value_or(0xFFFF);
        queueReply({std::uint8_t(w >> 8), std::uint8_t(w & 0xFF)});
        break;
    }
    case 34:
        // This command gets no reply, so a caller that waited for an acknowledgement would run
        // into its read timeout.
        m_flash.write(word(s), word(s + 2));
        break;
    case 35:
        if (acknowledge()) m_settings.delayCH2Ps = signed32(s);
        break;
    default:
        break; // unknown commands are ignored, as the instrument's firmware does
    }
}

bool SimInstrument::acknowledge()
{
    // The result tells the caller whether to carry the command out. The reply is queued in either
    // case, so the sender gets a byte even when it is the wrong one.
    if (faults.wrongAck) {
        queueReply({*faults.wrongAck});
        return false;
    }
    queueReply({kAck});
    return true;
}

std::int64_t SimInstrument::queueReply(std::vector<std::uint8_t> bytes, std::int64_t extraUs,
                                       double perByteUs)
{
    Pending r;
    // extraUs is the time the instrument itself needs, such as an acquisition or a trigger
    // timeout, on top of the round trip and the delay a fault may add.
    r.firstUs = m_clock.nowUs() + m_config.roundTripUs + faults.replyDelayUs + extraUs;
    // The instrument answers one thing after the other.
    if (!m_pending.empty()) {
        const Pending& last = m_pending.back();
        // A reply starts no earlier than the last byte of the one before it: if that is due at
        // 5000 us and this one would be at 4200, it moves to 5000. This keeps m_pending in time
        // order, so pump needs to look at the front entry alone.
        r.firstUs = std::max(r.firstUs, last.dueUs(last.bytes.size() - 1));
    }
    if (!faults.garbageBeforeReply.empty())
        bytes.insert(bytes.begin(), faults.garbageBeforeReply.begin(),
                     faults.garbageBeforeReply.end());
    r.perByteUs = perByteUs;
    r.bytes = std::move(bytes);
    const std::int64_t first = r.firstUs;
    // An empty reply, such as a block of 0 points, must stay out of the queue: pump reads the
    // front entry's next byte without a check, and size() - 1 above would wrap around.
    if (!r.bytes.empty()) m_pending.push_back(std::move(r));
    return first;
}

void SimInstrument::pointSample(const std::uint8_t* p)
{
    const std::uint8_t* s = p + 2;
    const DelayRequest req = decodeDelay(word(s), word(s + 2), s[4]);
    if (!triggerArrives()) {
        // The error reply comes after the trigger timeout, whose setting is counted here in
        // microseconds. Read as a sample it would be 0x100A = 4106, above the 4095 that sampleCode
        // can give, so it cannot be mistaken for one.
        queueReply({0x10, 0x0A}, m_settings.triggerTimeout);
        return;
    }
    const std::int32_t chDelay = req.channel == 2 ? m_settings.delayCH2Ps : m_settings.delayCH1Ps;
    // A request starts 2500 ps ahead of the trigger. With a channel delay of 0, a requested delay
    // of 2500 ps gives t = 0, the trigger moment itself.
    const double t = double(req.delayPs - 2500 + chDelay);
    const std::uint16_t code = sampleCode(req.channel, t, false);
    queueReply({std::uint8_t(code >> 8), std::uint8_t(code & 0xFF)});
}

void SimInstrument::startBlock(const std::uint8_t* p)
{
    const std::uint8_t* s = p + 2;
    // The block settings are stored before the trigger is checked, so they change even when the
    // block ends in the error reply. There is no separate acknowledgement; the block is the reply.
    m_settings.blockPoints = word(s);
    m_settings.blockFilter = s[2] == 1;
    m_settings.blockSpeed = s[3] == 1;
    m_settings.blockChannel = s[4] == 2 ? 2 : 1;
    if (!triggerArrives()) {
        queueReply({0x1A, 0x0A}, m_settings.triggerTimeout);
        return;
    }
    const int ch = m_settings.blockChannel;
    const std::int32_t chDelay = ch == 2 ? m_settings.delayCH2Ps : m_settings.delayCH1Ps;
    // Point k lies at the channel delay plus k steps, without the 2500 ps that pointSample takes
    // off. With a delay of 100 ps and a step of 20 ps, the third point (k = 2) is at 140 ps.
    const double step = double(m_settings.timeStepPs);
    std::vector<std::uint8_t> block;
    block.reserve(2 * std::size_t(m_settings.blockPoints));
    for (int k = 0; k < m_settings.blockPoints; ++k) {
        const std::uint16_t code =
            sampleCode(ch, double(chDelay) + k * step, m_settings.blockFilter);
        block.push_back(std::uint8_t(code >> 8));
        block.push_back(std::uint8_t(code & 0xFF));
    }
    // The fault shortens the transfer but not the acquisition time, which is still worked out from
    // the full number of points.
    if (faults.blockBytes && *faults.blockBytes < block.size()) block.resize(*faults.blockBytes);

    // One trigger and conversion per sample, then the transfer at the link's byte rate.
    std::int64_t cycleUs = m_config.sampleCycleUs;
    // The two options combine: a 40 us cycle becomes 20 us with speed and then 80 us with the
    // filter, so 500 points take 40,000 us.
    if (m_settings.blockSpeed) cycleUs /= 2;
    if (m_settings.blockFilter) cycleUs *= 4;
    const std::int64_t acquisitionUs = std::int64_t(m_settings.blockPoints) * cycleUs;
    // Ten bits at 115200 baud take about 86.8 us. The first byte is put off by one byte time,
    // rounded up to 87 us, because it has to cross the link before it can be read.
    const double byteUs = kBitsPerByte * 1e6 / double(m_baudRate);
    queueReply(std::move(block), acquisitionUs + std::int64_t(std::ceil(byteUs)), byteUs);
}

// ---- receive queue ----

void SimInstrument::pump()
{
    // Moves the bytes due by now into the receive queue, merging replies and calibration bytes in
    // order of time. The clock is read once so that the loop works towards a fixed moment. Methods
    // that look at the queue or reset its sources call pump first.
    const std::int64_t now = m_clock.nowUs();
    // nextArrivalUs applies the same minimum of 1 us. If the two differed, read would wake at a
    // moment when pump has nothing to deliver, or too late.
    const std::int64_t step = std::max<std::int64_t>(1, m_config.linearityStepUs);
    for (;;) {
        const std::int64_t tReply =
            m_pending.empty() ? kNever : m_pending.front().dueUs(m_pending.front().sent);
        // Error byte n, counted from 0, is due n + 1 steps after the start: with a start at 1000
        // us and a step of 500 us they come at 1500, 2000 and so on.
        const std::int64_t tLin = m_linActive ? m_linStartUs + (m_linSent + 1) * step : kNever;
        if (std::min(tReply, tLin) > now) break;
        // On a tie the reply goes first, so the order of bytes due at the same moment is fixed.
        if (tReply <= tLin) {
            Pending& r = m_pending.front();
            m_rx.push_back(r.bytes[r.sent++]);
            // Ends the life of the entry r refers to, so r must not be used after this.
            if (r.sent == r.bytes.size()) m_pending.pop_front();
        } else {
            m_rx.push_back(linearityErrorByte(m_linSent++));
            if (m_linSent == kLinearityPoints) m_linActive = false;
        }
    }
    // Bytes that fall due while the device is closed are lost, yet they count as sent, so a
    // calibration keeps its timing across a close and a new open.
    if (!m_open) m_rx.clear();
}

std::optional<std::int64_t> SimInstrument::nextArrivalUs() const
{
    // Works out the same times as pump but moves nothing. read sleeps until the result, so a
    // change to the timing has to be made in both methods.
    std::int64_t t = kNever;
    if (!m_pending.empty()) t = m_pending.front().dueUs(m_pending.front().sent);
    if (m_linActive)
        t = std::min(t, m_linStartUs +
                            (m_linSent + 1) * std::max<std::int64_t>(1, m_config.linearityStepUs));
    if (t == kNever) return std::nullopt;
    return t;
}

// ---- signals ----

SimInstrument::Range SimInstrument::measureRange(const Signal& signal)
{
    // Starts with the limits the wrong way round so that the first finite sample sets both. A
    // signal without a finite value keeps them, and then no finite level lies in the range and no
    // trigger comes.
    Range r{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int i = 0; i <= kRangeSamples; ++i) {
        const double v = signal(kRangeSpanPs * i / kRangeSamples);
        if (!std::isfinite(v)) continue;
        r.lowMv = std::min(r.lowMv, v);
        r.highMv = std::max(r.highMv, v);
    }
    return r;
}

void SimInstrument::updateRange(int channel)
{
    const Signal& s = channel == 1 ? m_config.ch1 : m_config.ch2;
    // Indexes with channel - 1, so the caller must pass 1 or 2; setSignal returns early for other
    // numbers.
    Range& r = m_range[channel - 1];
    if (s)
        r = measureRange(s);
    else if (channel == 1)
        r = {-kSineAmplitudeMv, kSineAmplitudeMv};
    else
        r = {0.0, kSquareHighMv};
}

bool SimInstrument::triggerArrives() const
{
    if (faults.noTrigger) return false;
    const int input = m_settings.trigger.input();
    if (input == 0) return false;
    // TRIG1 carries the CH1 signal and TRIG2 the CH2 signal; a level the signal reaches
    // (its extremes included) triggers.
    const Range& r = m_range[input - 1];
    const double level = m_settings.trigger.levelMv();
    // For the built-in sine the range is -500 to 500 mV: a level of 500 mV still triggers, one of
    // 501 mV does not.
    return level >= r.lowMv && level <= r.highMv;
}

double SimInstrument::triggerMomentPs() const
{
    const TriggerSetting& trig = m_settings.trigger;
    if (trig.input() == 1 && !m_config.ch1) {
        // Inverts the sine to find when it crosses the level. For 250 mV the ratio is 0.5 and the
        // arcsine gives 1/12 of a cycle, about 8333 ps, on the rising edge; the falling edge
        // crosses at 0.5 - 1/12 = 5/12, about 41,667 ps. The clamp keeps asin within its domain.
        const double ratio = std::clamp(trig.levelMv() / kSineAmplitudeMv, -1.0, 1.0);
        const double cycles = std::asin(ratio) / (2.0 * std::numbers::pi);
        return (trig.rising() ? cycles : 0.5 - cycles) * kSinePeriodPs;
    }
    // The square changes in an instant, so the level does not matter: it rises at 0 and falls at
    // 500,000 ps.
    if (trig.input() == 2 && !m_config.ch2) return trig.rising() ? 0.0 : kSquarePeriodPs / 2;
    return 0.0;
}

double SimInstrument::sourceMv(int channel, double tPs) const
{
    const Signal& s = channel == 1 ? m_config.ch1 : m_config.ch2;
    if (s) return s(tPs);
    // Shifts the time so that tPs = 0 is the trigger moment. Both built-in signals use the same
    // shift, which keeps their phase relation, while a replaced signal above gets the time from
    // the trigger directly.
    const double tau = triggerMomentPs() + tPs;
    if (channel == 1)
        return kSineAmplitudeMv * std::sin(2.0 * std::numbers::pi * tau / kSinePeriodPs);
    double phase = std::fmod(tau, kSquarePeriodPs);
    // fmod keeps the sign of its argument, so times before 0 need one period added: -100,000 ps
    // becomes 900,000 ps, in the low half of the square.
    if (phase < 0) phase += kSquarePeriodPs;
    return phase < kSquarePeriodPs / 2 ? kSquareHighMv : 0.0;
}

double SimInstrument::noiseSample()
{
    // Each draw advances the counter, so the noise depends on the seed and on how many draws came
    // before, not on the time of the sample.
    const std::uint64_t h1 = splitMix64(m_config.noiseSeed ^ splitMix64(m_noiseCounter++));
    const std::uint64_t h2 = splitMix64(h1);
    // The Box-Muller method makes a normally distributed value with standard deviation 1 from two
    // uniform ones. The top 53 bits fill a double exactly, and the added 1 keeps u1 above 0, where
    // the logarithm would be infinite.
    const double u1 = (double(h1 >> 11) + 1.0) / 9007199254740992.0; // (0, 1]
    const double u2 = double(h2 >> 11) / 9007199254740992.0;         // [0, 1)
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

std::uint16_t SimInstrument::sampleCode(int channel, double tPs, bool filter)
{
    double mv = sourceMv(channel, tPs);
    if (m_config.noiseMv > 0.0) {
        // The filter averages four noise values, which halves the noise: their sum has twice the
        // deviation of a single one and is then divided by 4. The signal itself is evaluated once.
        const int conversions = filter ? 4 : 1;
        double sum = 0.0;
        for (int i = 0; i < conversions; ++i) sum += noiseSample();
        mv += m_config.noiseMv * sum / conversions;
    }
    // Gain setting 1 is the sensitive range (6 codes per mV), anything else the attenuated one
    // (2 codes per mV).
    const std::uint8_t gain = channel == 2 ? m_settings.gainCH2 : m_settings.gainCH1;
    const double codesPerMv = gain == 1 ? 6.0 : 2.0;
    // 0 mV lies at mid-scale, 2048. 100 mV gives 2648 in the sensitive range and 2248 in the
    // attenuated one; the 500 mV peak of the built-in sine would give 5048 in the sensitive range
    // and is limited to 4095 below.
    const double code = roundHalfEven(2048.0 + mv * codesPerMv);
    if (!(code >= 0.0)) return 0; // also NaN
    return std::uint16_t(std::min(code, 4095.0));
}

} // namespace kamre::sim
