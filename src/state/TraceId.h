// The traces the program shows and measures: the two channels, the math trace and the two
// references. A trace is an index, so one more is one more entry.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kamre {

enum class TraceId : int { CH1 = 0, CH2 = 1, MATH = 2, REF1 = 3, REF2 = 4 };

inline constexpr int kTraceCount = 5;

inline constexpr std::array<TraceId, kTraceCount> kAllTraces{
    TraceId::CH1, TraceId::CH2, TraceId::MATH, TraceId::REF1, TraceId::REF2};

inline constexpr int traceIndex(TraceId t)
{
    return static_cast<int>(t);
}

// 1 for CH1, 2 for CH2; 0 for a trace that is not an input channel.
inline constexpr int channelNumber(TraceId t)
{
    return t == TraceId::CH1 ? 1 : t == TraceId::CH2 ? 2 : 0;
}

// The channel of number 1 or 2.
inline constexpr TraceId channelTrace(int channel)
{
    return channel == 1 ? TraceId::CH1 : TraceId::CH2;
}

// "CH1", "CH2", "MATH", "REF1", "REF2": the names captions and files use.
inline QString traceName(TraceId t)
{
    static const std::array<const char*, kTraceCount> names{"CH1", "CH2", "MATH", "REF1", "REF2"};
    return QString::fromLatin1(names[static_cast<std::size_t>(traceIndex(t))]);
}

// The trace of a name as traceName gives it, case-insensitive.
inline std::optional<TraceId> traceFromName(const QString& name)
{
    for (TraceId t : kAllTraces)
        if (name.compare(traceName(t), Qt::CaseInsensitive) == 0) return t;
    return std::nullopt;
}

} // namespace kamre
