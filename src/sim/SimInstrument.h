// The simulated instrument: the instrument's side of the whole command table behind the Transport
// interface, with its signals, calibration flash, faults for tests and a log of the most recent
// things it was sent.
// All its timing follows a sim::Clock, so on a virtual clock tests step it exactly.
#pragma once

#include "device/Transport.h"
#include "sim/SimClock.h"
#include "sim/SimFlash.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kamre::sim {

// Millivolts at a sampler input tPs picoseconds after the trigger event.
using Signal = std::function<double(double tPs)>;

inline constexpr const char* kProductText = "vorlax TLX2B";

struct SimConfig {
    // The attached USB devices, in the library's index order. Whichever one is opened answers
    // as the instrument.
    std::vector<std::string> products{kProductText};
    // The signals at CH1 and CH2. Empty: the built-in sources, a 10 MHz sine of 1 Vpp about 0 V
    // on CH1 and a 1 MHz square from 0 to 400 mV on CH2, both from one generator, which follow
    // the trigger's level and edge like a real picture does.
    Signal ch1;
    Signal ch2;
    // Rms of the gaussian noise added to every sample, deterministic for a given seed.
    double noiseMv = 1.0;
    std::uint64_t noiseSeed = 1;
    // Where the flash is kept between runs; empty keeps it in memory only.
    QString flashFile;
    // Time from a command's write until its reply can be read.
    std::int64_t roundTripUs = 1000;
    // Time per block sample (one trigger and one conversion); halved with the speed flag,
    // four times with the filter flag, which averages four conversions.
    std::int64_t sampleCycleUs = 10;
    // Pace of the linearity calibration: one error byte per step.
    std::int64_t linearityStepUs = 250000;

    // The per-user file the program's instrument keeps its flash in: the generic data folder
    // followed by "/kamre-sim/flash.bin".
    static QString defaultFlashFile();
};

// Faults a test switches on; each acts from the next call on.
struct SimFaults {
    bool noAnswer = false; // valid packets are neither acted on nor answered
    int dropPackets = 0;   // the next N valid packets are treated as with noAnswer
    // Acknowledged commands are answered with this byte and refused (their settings unchanged).
    std::optional<std::uint8_t> wrongAck;
    std::int64_t replyDelayUs = 0;                // every reply and block comes this much later
    bool noTrigger = false;                       // the trigger never arrives
    std::optional<std::size_t> blockBytes;        // a block sends only its first N bytes
    std::vector<std::uint8_t> garbageBeforeReply; // queued in front of every reply and block
    bool failWrite = false;                       // write reports failure; the packet is lost
    // After this many more writes go through, failWrite is switched on (unplugged mid-way).
    std::optional<int> writesBeforeFailure;
    bool failRead = false; // read reports a failure other than the time-out
    bool failDeviceCount = false;
    bool failProductString = false;
    bool failOpen = false;
    bool failBaudRate = false;
    // Every receive-queue check finds endlessStreamBytes more bytes (0xA5).
    bool endlessStream = false;
    std::uint32_t endlessStreamBytes = 16;
};

// The trigger as command 8 set it.
struct TriggerSetting {
    std::uint16_t level = 2048; // 2048 = 0 mV, one step per mV
    std::uint8_t inputEdge = 1; // 1, 2: TRIG1 rising, falling; 21, 22: TRIG2 rising, falling
    std::uint8_t slot4 = 0;     // hysteresis of TRIG1, 255 while TRIG2 is selected
    std::uint8_t slot5 = 255;   // hysteresis of TRIG2, 255 while TRIG1 is selected

    // 1 or 2; 0 for an input code the instrument does not have (it never triggers).
    int input() const;
    bool rising() const { return inputEdge == 1 || inputEdge == 21; }
    int hysteresis() const { return input() == 2 ? slot5 : slot4; }
    double levelMv() const { return double(level) - 2048.0; }
};

// The set-up the instrument was last sent (power-on values until then).
struct InstrumentSettings {
    TriggerSetting trigger;               // command 8
    std::uint16_t triggerTimeout = 65000; // command 27, in microseconds
    std::uint8_t gainCH1 = 2;             // command 9: 2 = 0.5 mV per code, 1 = 1/6 mV per code
    std::uint8_t gainCH2 = 2;
    std::int32_t delayCH1Ps = 0;   // command 30
    std::int32_t delayCH2Ps = 0;   // command 35
    std::int32_t timeStepPs = 313; // command 31
    // The last block request (command 32).
    std::uint16_t blockPoints = 0;
    bool blockFilter = false;
    bool blockSpeed = false;
    int blockChannel = 0;
};

enum class SimEvent {
    Packet,       // a valid packet was taken (bytes)
    IgnoredWrite, // bytes that are no valid packet: too short, wrong start byte or checksum
    FailedWrite,  // a write that failed (fault)
    SetTimeouts,  // a = read, b = write time-out in ms
    Flush,        // a = transmit, b = receive
    SetBaudRate,  // a = rate (also when it failed)
    Open,         // a = device index
    Close,
};

struct SimLogEntry {
    std::int64_t timeUs = 0;
    SimEvent event = SimEvent::Packet;
    std::vector<std::uint8_t> bytes;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
};

// What the program did with one attached device.
struct SimDevice {
    std::string product;
    int productQueries = 0;
    int openAttempts = 0; // including failed ones
};

class SimInstrument : public Transport {
public:
    static constexpr int kLinearityPoints = 8000;

    explicit SimInstrument(Clock& clock, SimConfig config = {});

    // Transport. read() returns what is waiting; when that is less than asked it waits on the
    // clock until enough has come or the read time-out passes. A time-out with nothing gives
    // status 13; with part of the bytes it returns those with status 0. A read time-out of 0
    // does not wait. Calls with a handle that is not the open one fail.
    UsbStatus getNumDevices(std::uint32_t* numDevices) override;
    UsbStatus getProductString(std::uint32_t deviceNum, void* buffer,
                               std::uint32_t options) override;
    UsbStatus open(std::uint32_t deviceNum, DeviceHandle* handle) override;
    UsbStatus close(DeviceHandle handle) override;
    UsbStatus read(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                   std::uint32_t* bytesReturned) override;
    UsbStatus write(DeviceHandle handle, const void* buffer, std::uint32_t bytesToWrite,
                    std::uint32_t* bytesWritten) override;
    UsbStatus setTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) override;
    UsbStatus flushBuffers(DeviceHandle handle, bool flushTransmit, bool flushReceive) override;
    UsbStatus checkRxQueue(DeviceHandle handle, std::uint32_t* numBytesInQueue,
                           std::uint32_t* queueStatus) override;
    UsbStatus setBaudRate(DeviceHandle handle, std::uint32_t baudRate) override;

    SimFaults faults;

    // Replaces the signal at a sampler input (1 or 2); empty restores the built-in source.
    void setSignal(int channel, Signal signal);
    void setNoiseMv(double rmsMv) { m_config.noiseMv = rmsMv; }
    // Bytes that appear in the receive queue at once, behind what is already there.
    void pushRxBytes(const std::vector<std::uint8_t>& bytes);

    const InstrumentSettings& settings() const { return m_settings; }
    // The log holds the most recent kLogCapacity entries, oldest first; older ones are dropped,
    // so a long run on a slow time base stays bounded. events() and packets() read this window.
    static constexpr std::size_t kLogCapacity = 10000;
    const std::deque<SimLogEntry>& log() const { return m_log; }
    std::vector<SimLogEntry> events(SimEvent event) const;
    // The valid packets taken, in order.
    std::vector<std::array<std::uint8_t, 8>> packets() const;
    // Valid packets with this command code over the whole run, including those dropped from log().
    int commandCount(std::uint8_t code) const;
    const std::vector<SimDevice>& devices() const { return m_devices; }
    bool isOpen() const { return m_open; }
    int openedIndex() const { return m_open ? m_openIndex : -1; }
    std::uint32_t readTimeoutMs() const { return m_readTimeoutMs; }
    std::uint32_t writeTimeoutMs() const { return m_writeTimeoutMs; }
    std::uint32_t baudRate() const { return m_baudRate; }
    // Bytes in the receive queue now (what has arrived by the clock's time).
    std::size_t queuedBytes();

    std::optional<std::uint16_t> flashWord(std::uint16_t address) const;
    // As if written by command 34 (kept in the flash file when there is one).
    void setFlashWord(std::uint16_t address, std::uint16_t value);
    const SimFlash& flash() const { return m_flash; }

    bool linearityRunning() const { return m_linActive; }
    int linearityBytesSent() const { return m_linSent; }
    // The error byte the instrument reports for calibration point index 0..7999: two's
    // complement picoseconds from a fixed pattern of no errors, +-1, small and large errors.
    static std::uint8_t linearityErrorByte(int index);

private:
    struct Pending {
        std::vector<std::uint8_t> bytes;
        std::int64_t firstUs = 0; // when byte 0 arrives
        double perByteUs = 0.0;   // transfer time of each further byte
        std::size_t sent = 0;
        std::int64_t dueUs(std::size_t i) const;
    };
    struct Range {
        double lowMv = 0.0;
        double highMv = 0.0;
    };

    bool validHandle(DeviceHandle handle) const;
    void logEvent(SimEvent event, std::vector<std::uint8_t> bytes = {}, std::uint32_t a = 0,
                  std::uint32_t b = 0);
    void takePacket(const std::uint8_t* p);
    bool acknowledge();
    // Queues a reply; returns when its first byte arrives.
    std::int64_t queueReply(std::vector<std::uint8_t> bytes, std::int64_t extraUs = 0,
                            double perByteUs = 0.0);
    void pointSample(const std::uint8_t* p);
    void startBlock(const std::uint8_t* p);

    // Moves what has arrived by now into the receive queue.
    void pump();
    std::optional<std::int64_t> nextArrivalUs() const;

    bool triggerArrives() const;
    double triggerMomentPs() const;
    double sourceMv(int channel, double tPs) const;
    std::uint16_t sampleCode(int channel, double tPs, bool filter);
    double noiseSample();
    static Range measureRange(const Signal& signal);
    void updateRange(int channel);

    Clock& m_clock;
    SimConfig m_config;
    SimFlash m_flash;
    InstrumentSettings m_settings;
    std::vector<SimDevice> m_devices;
    bool m_open = false;
    int m_openIndex = -1;
    int m_handleToken = 0; // its address is the device handle
    std::uint32_t m_readTimeoutMs = 1000;
    std::uint32_t m_writeTimeoutMs = 1000;
    std::uint32_t m_baudRate = 833000;

    std::deque<std::uint8_t> m_rx;
    std::deque<Pending> m_pending;
    bool m_linActive = false;
    std::int64_t m_linStartUs = 0;
    int m_linSent = 0;

    Range m_range[2];
    std::uint64_t m_noiseCounter = 0;
    std::deque<SimLogEntry> m_log;
    std::map<int, int> m_commandCounts;
};

} // namespace kamre::sim
