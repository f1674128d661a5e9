// The error queue and the status registers of one client.
#include "remote/ScpiStatus.h"

#include <algorithm>

namespace kamre::remote {

ErrorQueue::ErrorQueue(int capacity) : m_capacity(std::max(capacity, 2)) {}

void ErrorQueue::push(ScpiError e)
{
    if (e == ScpiError::None) return;
    if (size() < m_capacity) {
        m_errors.push_back(e);
        return;
    }
    m_errors.back() = ScpiError::QueueOverflow;
}

ScpiError ErrorQueue::pop()
{
    if (m_errors.empty()) return ScpiError::None;
    const ScpiError e = m_errors.front();
    m_errors.pop_front();
    return e;
}

std::uint8_t eventBitOf(ScpiError e)
{
    const int n = -static_cast<int>(e);
    if (n >= 100 && n < 200) return esr::CommandError;
    if (n >= 200 && n < 300) return esr::ExecutionError;
    if (n >= 300 && n < 400) return esr::DeviceError;
    if (n >= 400 && n < 500) return esr::QueryError;
    return 0;
}

void ClientStatus::reportError(ScpiError e)
{
    m_queue.push(e);
    m_esr |= eventBitOf(e);
}

std::uint8_t ClientStatus::readEventRegister()
{
    const std::uint8_t v = m_esr;
    m_esr = 0;
    return v;
}

std::uint8_t ClientStatus::statusByte(bool messageAvailable) const
{
    std::uint8_t s = 0;
    if (!m_queue.empty()) s |= stb::ErrorQueueNotEmpty;
    if (messageAvailable) s |= stb::MessageAvailable;
    if ((m_esr & m_ese) != 0) s |= stb::EventStatus;
    if (s != 0) s |= stb::MasterSummary;
    return s;
}

void ClientStatus::clear()
{
    m_queue.clear();
    m_esr = 0;
}

} // namespace kamre::remote
