// The engine's averaging over sweeps: each stored point staged into its channel's average and
// written back as the average, each complete sweep committed.
#include "acquisition/Acquisition.h"

#include "state/InstrumentState.h"
#include "util/Rounding.h"

namespace kamre {

void Acquisition::setAveraging(bool on, int count, AverageMode mode)
{
    for (SweepAverage& a : m_average) a.configure(count, mode);
    if (on && !st.average.on && st.displayReady) {
        // Until the first averaged point the trace is drawn from the samples as they are (before
        // the start-up has given them, the averaged codes keep their own start values, 0 V).
        for (int ch = 1; ch <= 2; ++ch) {
            const ChannelFields c = st.channel(ch);
            for (std::size_t i = 0; i < kMvSlots; ++i) st.average.code(ch)[i] = c.samples[i];
        }
    }
    st.average.on = on;
    emit averageChanged();
}

void Acquisition::restartAverage()
{
    for (SweepAverage& a : m_average) a.restart();
    emit averageChanged();
}

int Acquisition::averageReached(int ch) const
{
    return average(ch).reached();
}

int Acquisition::averageCurrent() const
{
    const bool on1 = enabled(1), on2 = enabled(2);
    if (on1 && on2) return std::min(averageReached(1), averageReached(2));
    if (on1) return averageReached(1);
    if (on2) return averageReached(2);
    return 0;
}

void Acquisition::averagePoint(int channel, int i)
{
    if (i < 1 || i > SweepAverage::kLastPoint) return;
    const auto idx = static_cast<std::size_t>(i);
    const ChannelFields c = st.channel(channel);
    const AveragedPoint a = m_average[channel == 1 ? 0 : 1].stage(i, c.samples[idx], c.mv[idx]);
    c.mv[idx] = a.mv;
    c.samples[idx] = toInt16Even(a.code);
    st.average.code(channel)[idx] = a.code;
}

void Acquisition::commitAverage(int channel)
{
    if (!st.average.on) return;
    m_average[channel == 1 ? 0 : 1].commit();
    emit averageChanged();
}

} // namespace kamre
