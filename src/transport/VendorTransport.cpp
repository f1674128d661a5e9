// Loading the vendor's USB library and forwarding the ten operations to it.
#include "transport/VendorTransport.h"

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace kamre {

namespace {

// Index of a function in kUsbFunctionNames, checked while compiling.
consteval std::size_t indexOf(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(kUsbFunctionNames); ++i)
        if (name == kUsbFunctionNames[i]) return i;
    // Reaching a throw makes the call no constant expression, so a misspelt name stops the build
    // instead of giving a wrong index at run time.
    throw "not one of the ten USB functions";
}

} // namespace

const char* VendorTransport::defaultLibraryName()
{
#ifdef _WIN32
    // A bare file name, so the loader searches its usual places.
    return "SiUSBXp.dll";
#else
    return "libSiUSBXp.so";
#endif
}

// All or nothing: an object exists only when the library is loaded and all ten functions are
// found. On an early return the local library object goes out of scope and unloads what was
// loaded.
std::unique_ptr<VendorTransport> VendorTransport::load(const std::string& path, std::string* error)
{
    // The name actually used, default included, goes into the messages and into the finished
    // object.
    const std::string name = path.empty() ? std::string(defaultLibraryName()) : path;

    DynamicLibrary library;
    std::string loaderError;
    if (!library.load(name, &loaderError)) {
        if (error) *error = "The USB library " + name + " could not be loaded: " + loaderError;
        return nullptr;
    }

    // Look up all ten first, so that the message can name every missing one.
    DynamicLibrary::Function found[std::size(kUsbFunctionNames)] = {};
    std::vector<const char*> missing;
    for (std::size_t i = 0; i < std::size(kUsbFunctionNames); ++i) {
        // Slot i belongs to name i of kUsbFunctionNames; the indexOf look-ups below depend on this
        // shared order. The loader's text is not requested, as the message lists just the names.
        found[i] = library.function(kUsbFunctionNames[i]);
        if (!found[i]) missing.push_back(kUsbFunctionNames[i]);
    }
    if (!missing.empty()) {
        if (error) {
            std::string list;
            for (std::size_t i = 0; i < missing.size(); ++i) {
                // The last name is joined with " and ", the others with commas: three missing
                // functions read "A, B and C", two read "A and B".
                if (i > 0) list += i + 1 == missing.size() ? " and " : ", ";
                list += missing[i];
            }
            *error = "The USB library " + name + " lacks the function" +
                     (missing.size() > 1 ? "s " : " ") + list + ".";
        }
        return nullptr;
    }

    // Back from the generic pointer type to each function's own signature.
    Functions fn;
    // The compiler can't check these casts. The type, the name and the member must belong together
    // on each line, because calling a function through the wrong signature is undefined behaviour.
    fn.getNumDevices = reinterpret_cast<SI_GetNumDevices_t>(found[indexOf("SI_GetNumDevices")]);
    fn.getProductString =
        reinterpret_cast<SI_GetProductString_t>(found[indexOf("SI_GetProductString")]);
    fn.open = reinterpret_cast<SI_Open_t>(found[indexOf("SI_Open")]);
    fn.close = reinterpret_cast<SI_Close_t>(found[indexOf("SI_Close")]);
    fn.read = reinterpret_cast<SI_Read_t>(found[indexOf("SI_Read")]);
    fn.write = reinterpret_cast<SI_Write_t>(found[indexOf("SI_Write")]);
    fn.setTimeouts = reinterpret_cast<SI_SetTimeouts_t>(found[indexOf("SI_SetTimeouts")]);
    fn.flushBuffers = reinterpret_cast<SI_FlushBuffers_t>(found[indexOf("SI_FlushBuffers")]);
    fn.checkRxQueue = reinterpret_cast<SI_CheckRXQueue_t>(found[indexOf("SI_CheckRXQueue")]);
    fn.setBaudRate = reinterpret_cast<SI_SetBaudRate_t>(found[indexOf("SI_SetBaudRate")]);

    if (error) error->clear();
    // The library moves into the object together with the pointers, since they are valid only
    // while it stays loaded. The move empties the local handle, so leaving this function does not
    // unload it.
    return std::unique_ptr<VendorTransport>(new VendorTransport(std::move(library), name, fn));
}

// Takes pointers that load has already checked, which is why the forwarding methods call them
// without testing for null.
VendorTransport::VendorTransport(DynamicLibrary library, std::string path,
                                 const Functions& functions)
    : m_library(std::move(library)), m_path(std::move(path)), m_fn(functions)
{}

UsbStatus VendorTransport::getNumDevices(std::uint32_t* numDevices)
{
    // Stands in when the caller does not want the count, so the library gets a valid address to
    // write to. The other methods with result pointers do the same.
    std::uint32_t spare = 0;
    return m_fn.getNumDevices(numDevices ? numDevices : &spare);
}

UsbStatus VendorTransport::getProductString(std::uint32_t deviceNum, void* buffer,
                                            std::uint32_t options)
{
    return m_fn.getProductString(deviceNum, buffer, options);
}

UsbStatus VendorTransport::open(std::uint32_t deviceNum, DeviceHandle* handle)
{
    DeviceHandle spare = nullptr;
    return m_fn.open(deviceNum, handle ? handle : &spare);
}

UsbStatus VendorTransport::close(DeviceHandle handle)
{
    return m_fn.close(handle);
}

UsbStatus VendorTransport::read(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                                std::uint32_t* bytesReturned)
{
    std::uint32_t spare = 0;
    // The final argument is the library's overlapped structure; null asks for an ordinary blocking
    // read, bounded by the timeouts. The write below passes null likewise.
    return m_fn.read(handle, buffer, bytesToRead, bytesReturned ? bytesReturned : &spare, nullptr);
}

UsbStatus VendorTransport::write(DeviceHandle handle, const void* buffer,
                                 std::uint32_t bytesToWrite, std::uint32_t* bytesWritten)
{
    std::uint32_t spare = 0;
    // The library's declaration lacks const; it only reads the buffer.
    return m_fn.write(handle, const_cast<void*>(buffer), bytesToWrite,
                      bytesWritten ? bytesWritten : &spare, nullptr);
}

UsbStatus VendorTransport::setTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs)
{
    // There is no handle here: the timeouts apply to the library as a whole, not to one open
    // device.
    return m_fn.setTimeouts(readTimeoutMs, writeTimeoutMs);
}

UsbStatus VendorTransport::flushBuffers(DeviceHandle handle, bool flushTransmit, bool flushReceive)
{
    // The library takes its flags as numbers, so the bools are turned into 1 and 0 explicitly.
    return m_fn.flushBuffers(handle, flushTransmit ? 1 : 0, flushReceive ? 1 : 0);
}

UsbStatus VendorTransport::checkRxQueue(DeviceHandle handle, std::uint32_t* numBytesInQueue,
                                        std::uint32_t* queueStatus)
{
    // Two separate spares, because the caller may omit either result independently of the other.
    std::uint32_t spareCount = 0;
    std::uint32_t spareStatus = 0;
    return m_fn.checkRxQueue(handle, numBytesInQueue ? numBytesInQueue : &spareCount,
                             queueStatus ? queueStatus : &spareStatus);
}

UsbStatus VendorTransport::setBaudRate(DeviceHandle handle, std::uint32_t baudRate)
{
    return m_fn.setBaudRate(handle, baudRate);
}

} // namespace kamre
