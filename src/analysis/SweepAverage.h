// The average over sweeps of one channel, per screen point: the mean of the last N complete
// sweeps (running) or an exponential average of weight 1/N, of the sample codes and of the
// millivolts side by side. Display-free; the engine feeds it point by point.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kamre {

enum class AverageMode { Running, Exponential };

// The counts the user can choose from, and the one a fresh start takes.
inline constexpr std::array<int, 8> kAverageCounts{2, 4, 8, 16, 32, 64, 128, 256};
inline constexpr int kAverageCountDefault = 16;
inline constexpr bool isAverageCount(int n)
{
    for (const int c : kAverageCounts)
        if (c == n) return true;
    return false;
}

// One point of the averaged sweep: the mean sample code (fractional) and the mean millivolts.
struct AveragedPoint {
    double code = 0.0;
    double mv = 0.0;
};

class SweepAverage {
public:
    // Screen points 1..640 are averaged; index 0 is unused.
    static constexpr int kPoints = 641;
    static constexpr int kLastPoint = 640;

    // Running, over kAverageCountDefault sweeps.
    SweepAverage();

    // A count outside kAverageCounts is taken as the default. Starts again.
    void configure(int count, AverageMode mode);
    int count() const { return m_count; }
    AverageMode mode() const { return m_mode; }
    // Forgets every sweep: the average starts again with the next complete one (a sweep in
    // progress counts, with the points it gave before).
    void restart();

    // Complete sweeps the average holds now (0 .. count).
    int reached() const { return m_reached; }

    // Point i (1..640) of the sweep in progress, as the instrument gave it. Answers what point
    // i of the average will be once this sweep is complete (the trace shows that at once); the
    // average itself changes only when the sweep is committed. An index outside 1..640 answers
    // the point unchanged.
    AveragedPoint stage(int i, std::int16_t code, double mv);
    // The sweep in progress is complete: it joins the average (as the newest; with count sweeps
    // already in a running average, the oldest leaves). A point the sweep did not give keeps
    // the value it was given last.
    void commit();

    // The average now at point i (1..640); with no sweep in it, code 2048 and 0 mV.
    AveragedPoint value(int i) const;

    // Millivolts are summed exactly: each is cut into a part on a grid of 2^-20 mV and a rest on
    // one of 2^-60 mV, each summed as a 64-bit integer. Exact for every value on the grid of
    // 2^-60 mV below kMvLimit in magnitude (the engine's millivolts, codes times 1/2 or 1/6 mV
    // times 1 or 2, are); a value beyond is taken at the limit, one that is not a number as 0.
    static constexpr double kMvLimit = 16777216.0; // 2^24 mV

private:
    struct Split {
        std::int64_t hi = 0; // units of 2^-20 mV
        std::int64_t lo = 0; // units of 2^-60 mV
    };
    static inline Split split(double mv);
    static inline double sumToMv(std::int64_t hi, std::int64_t lo);

    int m_count = kAverageCountDefault;
    AverageMode m_mode = AverageMode::Running;
    int m_reached = 0;

    // The sweep in progress, and what each of its points makes of the average.
    std::array<std::int16_t, kPoints> m_stagedCode{};
    std::array<double, kPoints> m_stagedMv{};
    std::array<std::int32_t, kPoints> m_nextCodeSum{};
    std::array<Split, kPoints> m_nextMvSum{};
    std::array<AveragedPoint, kPoints> m_next{};
    // Which sweep each point was last staged in (a point staged in this one is m_sweep).
    std::array<std::uint32_t, kPoints> m_stagedIn{};
    std::uint32_t m_sweep = 1;

    // Running: the last count sweeps, slot m_oldest the oldest once full, and their sums.
    std::vector<std::int16_t> m_ringCode;
    std::vector<double> m_ringMv;
    std::size_t m_oldest = 0;
    std::array<std::int32_t, kPoints> m_codeSum{};
    std::array<Split, kPoints> m_mvSum{};

    // The average now (running: the sums divided; exponential: the recurrence's value).
    std::array<AveragedPoint, kPoints> m_value{};
};

} // namespace kamre
