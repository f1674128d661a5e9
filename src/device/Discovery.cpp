// Device discovery: the first device whose text starts with "vorlax" is the instrument.
#include "device/Discovery.h"

#include "device/DeviceLink.h"
#include "device/Transport.h"
#include "host/Host.h"
#include "state/ScopeState.h"

#include <array>

namespace kamre {

namespace {
constexpr int kExitFatal = 1;
constexpr std::uint32_t kBaudRate = 833000;
} // namespace

DeviceConnection::DeviceConnection(DeviceLink& link, DeviceList& list,
                                   std::function<void()> showMainWindow)
    : m_link(link), m_list(list), m_showMainWindow(std::move(showMainWindow))
{}

QString DeviceConnection::byteString(const std::uint8_t* buffer)
{
    // Stops at the first zero or after 256 bytes, whichever comes first, so the buffer must hold a
    // zero or at least 256 readable bytes.
    QString s;
    for (int i = 0; i < 256 && buffer[i] != 0; ++i) s.append(QChar(char16_t(buffer[i])));
    return s;
}

// Lists the devices, tries those whose text matches in index order and stops at the first that
// opens. deviceFound becomes true only then, and pingDevice relies on it to decide whether it may
// write.
void DeviceConnection::connectDevice(QString& scopeState)
{
    auto& st = m_link.state();
    Host& host = m_link.host();
    if (st.activatedOnce) return;
    // Set before any message box or device call, so that another activation arriving during them
    // returns at once and discovery runs a single time.
    st.activatedOnce = true;
    scopeState = scopestate::Idle;

    if (!findDevices()) {
        host.messageBox(QStringLiteral("Error finding USB device. Aborting application."),
                        QString(), MsgButtons::Ok, MsgIcon::Critical);
        host.endProgram(kExitFatal);
    }
    st.deviceFound = false;
    if (st.deviceCount < 1) {
        host.messageBox(QStringLiteral("ERROR!!! No attached device is found!!!"), QString(),
                        MsgButtons::Ok, MsgIcon::Critical);
        // With no device attached the program goes on: deviceFound stays false, so a later link
        // test fails without writing.
        return;
    }
    m_list.setEnabled(true);
    bool opened = false;
    for (int i = 0; i < st.deviceCount; ++i) {
        // openDevice takes its index from the list's selection, so the entry must be selected
        // before the call.
        m_list.setCurrentIndex(i);
        // The comparison is case-sensitive and covers just the first six characters; whatever
        // follows them is free.
        if (m_list.itemText(i).left(6) == QLatin1String("vorlax")) {
            openDevice();
            // deviceStatus still holds the result of the open call made in openDevice.
            if (st.deviceStatus == kUsbSuccess) {
                opened = true;
                break;
            }
        }
    }
    if (opened) {
        // From here the selection names the open device, so the user can no longer change it.
        m_list.setEnabled(false);
        st.deviceFound = true;
        // Runs after deviceFound is set; a baud rate that cannot be set gives a warning and leaves
        // deviceFound true.
        inicijalizacija();
    }
    if (!st.deviceFound) {
        host.messageBox(QStringLiteral("Error finding TLX2B device. Aborting application."),
                        QString(), MsgButtons::Ok, MsgIcon::Critical);
        host.endProgram(kExitFatal);
    }
}

// Rebuilds the list from the library. False means the device count could not be read; finding no
// devices is still true, with deviceCount 0.
bool DeviceConnection::findDevices()
{
    auto& st = m_link.state();
    Transport& t = m_link.transport();
    m_list.clear();
    std::uint32_t count = 0;
    m_link.record(t.getNumDevices(&count));
    // The count is kept in 16 bits; a library reporting more devices than that is capped.
    st.deviceCount = static_cast<std::int16_t>(count > 32767u ? 32767u : count);
    if (st.deviceStatus != kUsbSuccess) {
        // Clears whatever count came with the failed call, so no loop runs over devices that were
        // not reported.
        st.deviceCount = 0;
        return false;
    }
    for (std::uint32_t i = 0; i < std::uint32_t(st.deviceCount); ++i) {
        // A fresh zeroed buffer for each device keeps one device's text out of the next. An entry
        // is added even when its text could not be read, because the position in the list is the
        // index used for opening.
        std::array<std::uint8_t, kProductStringSize> buffer{};
        m_link.record(t.getProductString(i, buffer.data(), 0));
        // Guarantees an end for the text even if the library filled the whole buffer.
        buffer.back() = 0;
        m_list.addItem(byteString(buffer.data()));
    }
    if (m_list.count() > 0) m_list.setCurrentIndex(0);
    return true;
}

void DeviceConnection::openDevice()
{
    auto& st = m_link.state();
    const int index = m_list.currentIndex();
    DeviceHandle handle = nullptr;
    // With no selection, -1, device 0 is opened; the conversion to unsigned would otherwise give a
    // huge index.
    m_link.record(
        m_link.transport().open(static_cast<std::uint32_t>(index < 0 ? 0 : index), &handle));
    // Stored before the status is checked, since closeDevice and the later transfers take the
    // handle from the shared state.
    st.deviceHandle = handle;
    if (st.deviceStatus != kUsbSuccess) {
        m_link.host().messageBox(QStringLiteral("Error opening device: ") + m_list.itemText(index) +
                                     QStringLiteral(". Application is aborting. Reset hardware "
                                                    "and try again."),
                                 QString(), MsgButtons::Ok, MsgIcon::Critical);
        m_link.host().endProgram(kExitFatal);
    }
}

void DeviceConnection::inicijalizacija()
{
    if (m_showMainWindow) m_showMainWindow();
    auto& st = m_link.state();
    // Needs the handle that openDevice stored, so it can run only after a successful open.
    m_link.record(m_link.transport().setBaudRate(st.deviceHandle, kBaudRate));
    if (st.deviceStatus != kUsbSuccess)
        m_link.host().messageBox(QStringLiteral("error seting baud rate"), QString(),
                                 MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace kamre
