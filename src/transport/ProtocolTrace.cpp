// The protocol trace: forwarding each call and writing its line.
#include "transport/ProtocolTrace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace kamre {

namespace {

std::string number(std::uint64_t value)
{
    return std::to_string(value);
}

// Prints a handle as 0x and lower-case hex with no padding, so the same handle reads the same on
// each line it appears in and can be followed by a text search. A null handle gives 0x0.
std::string handleText(DeviceHandle handle)
{
    // Room for "0x", two digits per byte of a pointer and the terminating zero: 2 + 16 + 1 = 19
    // characters where pointers have 8 bytes.
    char text[2 + 2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(text, sizeof text, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
    return text;
}

// " | 04 08 FF": the bytes in upper-case hex, or nothing when there are none.
std::string hexBytes(const void* data, std::uint32_t count)
{
    // Without bytes the separator bar is left out too, so a read that returned nothing ends after
    // its got= field.
    if (!data || count == 0) return {};
    static const char digits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text = " |";
    // Two characters for " |" and three per byte: 8 bytes need 26.
    text.reserve(2 + 3 * static_cast<std::size_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        text += ' ';
        // High half first: 0x4A gives '4' and then 'A'.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// The zero-terminated text at the start of a product-string buffer, quoted, with quotes,
// backslashes and non-printable bytes as \xNN.
std::string quotedProduct(const void* buffer)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // The search stops at the first zero and never goes past kProductStringSize, so a buffer
    // without a terminator must be at least that long.
    const auto* end = std::find(bytes, bytes + kProductStringSize, 0);
    std::string text = "\"";
    for (const auto* p = bytes; p != end; ++p) {
        // Printable ASCII runs from 0x20 to 0x7E. The quote and the backslash are escaped as well,
        // so that a quote inside the text can't be taken for its end: a " comes out as \x22.
        if (*p >= 0x20 && *p < 0x7F && *p != '"' && *p != '\\') {
            text += static_cast<char>(*p);
        } else {
            // Backslash, x, two digits and the terminating zero.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(*p));
            text += escaped;
        }
    }
    text += '"';
    if (end == bytes + kProductStringSize) text += " (unterminated)";
    return text;
}

// Append mode keeps the lines of earlier runs, and binary mode keeps '\n' a single byte on every
// platform. On Windows a path holds wide characters, hence the separate call there.
std::FILE* openForAppend(const std::filesystem::path& file)
{
#ifdef _WIN32
    return _wfopen(file.c_str(), L"ab");
#else
    return std::fopen(file.c_str(), "ab");
#endif
}

} // namespace

// Every check that can fail with a message comes before inner is moved from, which is what leaves
// the transport with the caller when nullptr is returned.
std::unique_ptr<ProtocolTrace> ProtocolTrace::create(std::unique_ptr<Transport>& inner,
                                                     const std::filesystem::path& file,
                                                     ClockMs clockMs, std::string* error)
{
    if (!inner) {
        if (error) *error = "The protocol trace has no transport to pass its calls to.";
        return nullptr;
    }
    // u8string() yields char8_t characters; they are copied one by one into a plain string, which
    // then holds the name as UTF-8 for the messages here and in writeLine.
    const std::u8string u8name = file.u8string();
    std::string name(u8name.begin(), u8name.end());
    // Cleared first, so that a non-zero value after a failed open comes from that open and not
    // from some earlier call.
    errno = 0;
    std::FILE* handle = openForAppend(file);
    if (!handle) {
        if (error) {
            const int code = errno;
            *error = "The protocol trace file " + name + " could not be opened: " +
                     (code != 0 ? std::strerror(code) : "reason unknown");
        }
        return nullptr;
    }
    if (!clockMs) {
        // The origin is captured by value, so the clock carries its own zero point and stays valid
        // after this function returns.
        const auto origin = std::chrono::steady_clock::now();
        clockMs = [origin] {
            return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - origin)
                                                 .count());
        };
    }
    if (error) error->clear();
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<ProtocolTrace>(
        new ProtocolTrace(std::move(inner), handle, std::move(name), std::move(clockMs)));
}

ProtocolTrace::ProtocolTrace(std::unique_ptr<Transport> inner, std::FILE* file,
                             std::string fileName, ClockMs clockMs)
    : m_inner(std::move(inner)), m_file(file), m_fileName(std::move(fileName)),
      m_clockMs(std::move(clockMs))
{}

ProtocolTrace::~ProtocolTrace()
{
    // m_file is never null, since create builds an object only around an open file. The file
    // closes before the members are destroyed, so whatever the inner transport does in its
    // destructor leaves no line.
    std::fclose(m_file);
}

// The callers run the inner call first and format afterwards, so the time read here is that of the
// call's return. A failure to write stays in m_good and the report; it never alters the status the
// caller gets.
void ProtocolTrace::writeLine(const std::string& call, UsbStatus status, const std::string& results)
{
    std::string line = std::to_string(static_cast<long long>(m_clockMs())) + " ms " + call +
                       " -> " + std::to_string(status) + results + '\n';
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), m_file) == line.size();
    // Flushing after each line hands it to the system at once, so the lines written so far outlast
    // a crash of the program.
    const bool flushed = std::fflush(m_file) == 0;
    const int code = errno;
    // m_good still holds the outcome of the earlier lines here, which limits the report to the
    // first failure. It has to be tested before the update below. If no report is set at that
    // moment, one set later is not called.
    if (m_good && !(written && flushed) && m_writeFailure)
        m_writeFailure("The protocol trace file " + m_fileName + " could not be written: " +
                       (code != 0 ? std::strerror(code) : "reason unknown"));
    m_good = m_good && written && flushed;
}

UsbStatus ProtocolTrace::getNumDevices(std::uint32_t* numDevices)
{
    // The local count gives the inner transport a valid pointer even when the caller passes null,
    // and gives the trace a value to print in either case.
    std::uint32_t count = 0;
    const UsbStatus status = m_inner->getNumDevices(&count);
    if (numDevices) *numDevices = count;
    writeLine("count", status, " n=" + number(count));
    return status;
}

UsbStatus ProtocolTrace::getProductString(std::uint32_t deviceNum, void* buffer,
                                          std::uint32_t options)
{
    const UsbStatus status = m_inner->getProductString(deviceNum, buffer, options);
    // The buffer is read only after a successful call; after a failed one its contents may never
    // have been set.
    const bool showText = status == kUsbSuccess && buffer;
    writeLine("product dev=" + number(deviceNum) + " opt=" + number(options), status,
              showText ? " text=" + quotedProduct(buffer) : std::string());
    return status;
}

UsbStatus ProtocolTrace::open(std::uint32_t deviceNum, DeviceHandle* handle)
{
    // Starts as null, so a failed open that leaves the handle alone is traced as h=0x0 and the
    // caller receives null as well.
    DeviceHandle opened = nullptr;
    const UsbStatus status = m_inner->open(deviceNum, &opened);
    if (handle) *handle = opened;
    writeLine("open dev=" + number(deviceNum), status, " h=" + handleText(opened));
    return status;
}

UsbStatus ProtocolTrace::close(DeviceHandle handle)
{
    const UsbStatus status = m_inner->close(handle);
    writeLine("close h=" + handleText(handle), status, {});
    return status;
}

UsbStatus ProtocolTrace::read(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                              std::uint32_t* bytesReturned)
{
    std::uint32_t got = 0;
    const UsbStatus status = m_inner->read(handle, buffer, bytesToRead, &got);
    if (bytesReturned) *bytesReturned = got;
    // The dump is limited to the size of the caller's buffer. Should the inner transport report
    // got=5 for want=2, the line says got=5 but shows two bytes.
    writeLine("read h=" + handleText(handle) + " want=" + number(bytesToRead), status,
              " got=" + number(got) + hexBytes(buffer, std::min(got, bytesToRead)));
    return status;
}

UsbStatus ProtocolTrace::write(DeviceHandle handle, const void* buffer, std::uint32_t bytesToWrite,
                               std::uint32_t* bytesWritten)
{
    std::uint32_t wrote = 0;
    const UsbStatus status = m_inner->write(handle, buffer, bytesToWrite, &wrote);
    if (bytesWritten) *bytesWritten = wrote;
    // Dumps all the bytes handed over, not just those accepted: a short write of 8 bytes may show
    // wrote=3 followed by all 8.
    writeLine("write h=" + handleText(handle) + " n=" + number(bytesToWrite), status,
              " wrote=" + number(wrote) + hexBytes(buffer, bytesToWrite));
    return status;
}

UsbStatus ProtocolTrace::setTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs)
{
    const UsbStatus status = m_inner->setTimeouts(readTimeoutMs, writeTimeoutMs);
    writeLine("timeouts read=" + number(readTimeoutMs) + " write=" + number(writeTimeoutMs), status,
              {});
    return status;
}

UsbStatus ProtocolTrace::flushBuffers(DeviceHandle handle, bool flushTransmit, bool flushReceive)
{
    const UsbStatus status = m_inner->flushBuffers(handle, flushTransmit, flushReceive);
    writeLine("flush h=" + handleText(handle) + " tx=" + (flushTransmit ? "1" : "0") +
                  " rx=" + (flushReceive ? "1" : "0"),
              status, {});
    return status;
}

UsbStatus ProtocolTrace::checkRxQueue(DeviceHandle handle, std::uint32_t* numBytesInQueue,
                                      std::uint32_t* queueStatus)
{
    // Both results have their own local, so the caller may leave out either pointer and the line
    // still shows both.
    std::uint32_t bytes = 0;
    std::uint32_t queue = 0;
    const UsbStatus status = m_inner->checkRxQueue(handle, &bytes, &queue);
    if (numBytesInQueue) *numBytesInQueue = bytes;
    if (queueStatus) *queueStatus = queue;
    writeLine("rxqueue h=" + handleText(handle), status,
              " bytes=" + number(bytes) + " status=" + number(queue));
    return status;
}

UsbStatus ProtocolTrace::setBaudRate(DeviceHandle handle, std::uint32_t baudRate)
{
    const UsbStatus status = m_inner->setBaudRate(handle, baudRate);
    writeLine("baud h=" + handleText(handle) + " rate=" + number(baudRate), status, {});
    return status;
}

} // namespace kamre
