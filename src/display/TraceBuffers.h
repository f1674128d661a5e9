// The two channels' screen traces (641 points each) and their nine-row persistence history
// with its fading colours and pens.
#pragma once

#include "display/ScreenGeometry.h"
#include "state/InstrumentState.h"

#include <QPen>
#include <array>
#include <cstdint>

namespace kamre {

inline constexpr int tracePoints = 641; // point indices 0..640; 1..639 are drawn
inline constexpr int persistRows = 9;   // row 0 the latest completed sweep, row 8 the oldest

using TracePoint = ScreenPoint;
using Trace = std::array<TracePoint, tracePoints>;
using PersistHistory = std::array<Trace, persistRows>;

class TraceBuffers {
public:
    // index 0: converts points 1..639 and resets the history to the new trace;
    // 1..640: converts that point alone (the history stays); anything else does nothing.
    // Point 640 is stored for both channels: it is read only by the sweep eraser, which takes
    // its column at the final point of a sweep. It is never copied into the history.
    void refreshCH1(const InstrumentState& st, std::int16_t index);
    void refreshCH2(const InstrumentState& st, std::int16_t index);

    // Shifts the history of both channels by one sweep: row k takes row k-1 (k = 8..1), row 0
    // takes points 0..639 of the current trace; the oldest row is lost.
    void movepersistance();

    // Recomputes the nine history colours and pens of both channels from colorch1, colorch2,
    // colorbgnd and persisttime. persisttime is taken as 0..9 (values outside are limited).
    void calcPersistColors(const InstrumentState& st);

    const Trace& traceCH1() const { return m_channel[0].trace; }
    const Trace& traceCH2() const { return m_channel[1].trace; }
    const PersistHistory& persistCH1() const { return m_channel[0].persist; }
    const PersistHistory& persistCH2() const { return m_channel[1].persist; }
    const std::array<std::uint32_t, persistRows>& persistColorCH1() const
    {
        return m_channel[0].persistColor;
    }
    const std::array<std::uint32_t, persistRows>& persistColorCH2() const
    {
        return m_channel[1].persistColor;
    }
    const std::array<QPen, persistRows>& persistPenCH1() const { return m_channel[0].persistPen; }
    const std::array<QPen, persistRows>& persistPenCH2() const { return m_channel[1].persistPen; }

    // Counts the changes of the history rows and their colours (full refreshes, moves of the
    // history, new colours); single-point refreshes leave it.
    std::uint64_t historyGeneration() const { return m_historyGeneration; }

    // The same by channel number (1 = CH1, 2 = CH2; anything else is taken as CH2).
    const Trace& trace(int channel) const { return ch(channel).trace; }
    const PersistHistory& persist(int channel) const { return ch(channel).persist; }
    const std::array<std::uint32_t, persistRows>& persistColor(int channel) const
    {
        return ch(channel).persistColor;
    }
    const std::array<QPen, persistRows>& persistPen(int channel) const
    {
        return ch(channel).persistPen;
    }

private:
    struct Channel {
        Trace trace{};
        PersistHistory persist{};
        std::array<std::uint32_t, persistRows> persistColor{};
        std::array<QPen, persistRows> persistPen{};
    };

    const Channel& ch(int channel) const { return m_channel[channel == 1 ? 0 : 1]; }
    void refresh(int channel, const InstrumentState& st, std::int16_t index);

    std::array<Channel, 2> m_channel{};
    std::uint64_t m_historyGeneration = 0;
};

// The screen point of sample i (1..640) of a channel: row from the sample code and the
// vertical scale (rounded halves to even, kept to rows 1..511), column i shifted by the delay
// change since acquisition (not limited).
TracePoint tracePoint(const InstrumentState& st, int channel, int i);

// A solid one-pixel pen of a colour value.
QPen solidPen(std::uint32_t color, int width = 1);

} // namespace kamre
