// One client's SCPI status: the error queue and the IEEE 488.2 status registers (standard event
// status register, its enable mask, the status byte), as plain logic.
#pragma once

#include "remote/ScpiError.h"

#include <QByteArray>
#include <cstdint>
#include <deque>

namespace kamre::remote {

// Errors in the order they happened. A full queue keeps its oldest entries: the newest is
// replaced by -350 "Queue overflow" and later errors are lost until the queue is read.
class ErrorQueue {
public:
    static constexpr int kDefaultCapacity = 16;

    // capacity: the number of entries kept, at least 2 (one error and the overflow mark).
    explicit ErrorQueue(int capacity = kDefaultCapacity);

    void push(ScpiError e);
    // Takes the oldest entry; ScpiError::None when the queue is empty.
    ScpiError pop();
    // The answer to :SYSTem:ERRor?: the oldest entry as `<number>,"<text>"`, taken from the queue.
    QByteArray popAnswer() { return errorAnswer(pop()); }
    void clear() { m_errors.clear(); }
    bool empty() const { return m_errors.empty(); }
    int size() const { return static_cast<int>(m_errors.size()); }
    int capacity() const { return m_capacity; }

private:
    int m_capacity;
    std::deque<ScpiError> m_errors;
};

// Bits of the standard event status register (*ESR?, *ESE).
namespace esr {
inline constexpr std::uint8_t OperationComplete = 0x01;
inline constexpr std::uint8_t RequestControl = 0x02;
inline constexpr std::uint8_t QueryError = 0x04;
inline constexpr std::uint8_t DeviceError = 0x08;
inline constexpr std::uint8_t ExecutionError = 0x10;
inline constexpr std::uint8_t CommandError = 0x20;
inline constexpr std::uint8_t UserRequest = 0x40;
inline constexpr std::uint8_t PowerOn = 0x80;
} // namespace esr

// Bits of the status byte (*STB?).
namespace stb {
inline constexpr std::uint8_t ErrorQueueNotEmpty = 0x04;
inline constexpr std::uint8_t MessageAvailable = 0x10;
inline constexpr std::uint8_t EventStatus = 0x20;
inline constexpr std::uint8_t MasterSummary = 0x40;
} // namespace stb

// The event bit an error sets: -1xx command, -2xx execution, -3xx device-specific, -4xx query;
// 0 for None.
std::uint8_t eventBitOf(ScpiError e);

// One client's error queue and status registers.
class ClientStatus {
public:
    explicit ClientStatus(int queueCapacity = ErrorQueue::kDefaultCapacity) : m_queue(queueCapacity)
    {}

    // Queues the error and sets its event bit.
    void reportError(ScpiError e);
    // *OPC: the operation-complete bit.
    void setOperationComplete() { m_esr |= esr::OperationComplete; }

    // *ESR?: the event register, cleared by reading it.
    std::uint8_t readEventRegister();
    std::uint8_t eventRegister() const { return m_esr; }
    // *ESE / *ESE?: which event bits are summarised in the status byte's bit 5.
    void setEventEnable(std::uint8_t mask) { m_ese = mask; }
    std::uint8_t eventEnable() const { return m_ese; }
    // *STB?: error queue not empty (bit 2), message available (bit 4, as the caller knows it),
    // enabled events (bit 5), and bit 6 when any other bit is set. Reading does not clear.
    std::uint8_t statusByte(bool messageAvailable) const;
    // *CLS: empties the error queue and the event register; the enable mask stays.
    void clear();

    ErrorQueue& errors() { return m_queue; }
    const ErrorQueue& errors() const { return m_queue; }

private:
    ErrorQueue m_queue;
    std::uint8_t m_esr = 0;
    std::uint8_t m_ese = 0;
};

} // namespace kamre::remote
