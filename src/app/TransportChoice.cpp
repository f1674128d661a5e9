// The one place where the program decides what it talks to.
#include "app/TransportChoice.h"

#include "host/Host.h"
#include "sim/SimInstrument.h"
#include "transport/ProtocolTrace.h"
#include "transport/VendorTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>
#include <cstdio>
#include <thread>

namespace kamre {

namespace {

// Stands in for a vendor library that could not be loaded (the program ends before it talks to
// it): every call fails.
class UnavailableTransport final : public Transport {
public:
    UsbStatus getNumDevices(std::uint32_t* n) override
    {
        // The count is cleared along with the failure status, so a caller that looks at the number
        // alone sees no devices instead of whatever its variable held before. The pointer may be
        // null.
        if (n) *n = 0;
        return kUsbFailure;
    }
    UsbStatus getProductString(std::uint32_t, void*, std::uint32_t) override { return kUsbFailure; }
    UsbStatus open(std::uint32_t, DeviceHandle*) override { return kUsbFailure; }
    UsbStatus close(DeviceHandle) override { return kUsbFailure; }
    UsbStatus read(DeviceHandle, void*, std::uint32_t, std::uint32_t* got) override
    {
        // A failed read hands back a byte count of zero, so nothing in the caller's buffer counts
        // as received data.
        if (got) *got = 0;
        return kUsbFailure;
    }
    UsbStatus write(DeviceHandle, const void*, std::uint32_t, std::uint32_t* written) override
    {
        if (written) *written = 0;
        return kUsbFailure;
    }
    UsbStatus setTimeouts(std::uint32_t, std::uint32_t) override { return kUsbFailure; }
    UsbStatus flushBuffers(DeviceHandle, bool, bool) override { return kUsbFailure; }
    UsbStatus checkRxQueue(DeviceHandle, std::uint32_t* n, std::uint32_t*) override
    {
        if (n) *n = 0;
        return kUsbFailure;
    }
    UsbStatus setBaudRate(DeviceHandle, std::uint32_t) override { return kUsbFailure; }
};

// The simulated instrument runs on the host's clock, in real time.
class HostSimClock final : public sim::Clock {
public:
    explicit HostSimClock(Host& host) : m_host(host) {}
    std::int64_t nowUs() override { return m_host.monotonicUs(); }
    void sleepUs(std::int64_t us) override
    {
        // Blocks the calling thread for real time; a zero or negative wait returns at once.
        if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
    }

private:
    // Held by reference, so the host must outlive the clock and with it the simulated instrument.
    Host& m_host;
};

} // namespace

// Members are destroyed from the last to the first: the trace, the transport, then the clock. The
// simulated instrument is built on a reference to the clock, so the clock must stay declared
// before it.
struct TransportChoice::Impl {
    std::unique_ptr<HostSimClock> clock;
    std::unique_ptr<Transport> base;
    std::unique_ptr<ProtocolTrace> trace;
};

TransportChoice::TransportChoice(const TransportOptions& options, Host& host)
    : m_impl(std::make_unique<Impl>())
{
    if (options.simulate) {
        m_impl->clock = std::make_unique<HostSimClock>(host);
        sim::SimConfig config;
        config.flashFile = sim::SimConfig::defaultFlashFile(); // a calibration survives a restart
        m_impl->base = std::make_unique<sim::SimInstrument>(*m_impl->clock, config);
        m_description = QStringLiteral("simulated instrument");
    } else {
        std::string error;
        auto vendor = VendorTransport::load(options.usbLibrary.toStdString(), &error);
        m_description = QStringLiteral("vendor library ") +
                        (options.usbLibrary.isEmpty()
                             ? QString::fromLatin1(VendorTransport::defaultLibraryName())
                             : options.usbLibrary);
        if (vendor) {
            m_impl->base = std::move(vendor);
        } else {
            m_description += QStringLiteral(" (not loaded)");
            m_loadError = QString::fromStdString(error) +
                          QStringLiteral("\n\nStart the program with --simulate to use the "
                                         "built-in simulated instrument.");
            m_impl->base = std::make_unique<UnavailableTransport>();
        }
    }
    m_top = m_impl->base.get();
    if (!options.traceFile.isEmpty()) {
        std::string error;
        m_impl->trace = ProtocolTrace::create(
            m_impl->base, options.traceFile.toStdString(),
            [&host] { return host.monotonicUs() / 1000; }, &error);
        if (m_impl->trace) {
            m_top = m_impl->trace.get();
            m_description += QStringLiteral(", protocol trace to ") + options.traceFile;
            // Told once, after the USB call that failed to be traced has returned: the program
            // goes on without its trace.
            m_impl->trace->setWriteFailure([&host](const std::string& what) {
                const QString text = QString::fromStdString(what);
                std::fprintf(stderr, "kamre: %s\n", qPrintable(text));
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [&host, text] {
                        host.messageBox(text, QStringLiteral("kamre"), MsgButtons::Ok,
                                        MsgIcon::Warning);
                    },
                    Qt::QueuedConnection);
            });
        } else
            m_traceError = QString::fromStdString(error);
    }
}

// Defined here because deleting Impl needs its full definition, which the header only declares.
TransportChoice::~TransportChoice() = default;

} // namespace kamre
