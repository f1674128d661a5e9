// Delay encoding and sample conversion.
#include "acquisition/SampleCodec.h"

#include "util/Rounding.h"

namespace kamre {

// Converts between the instrument's numbers and the program's. A screen point's time becomes a
// count, range and fine setting in pointDelay, which pointDelaySlots packs into command slots. On
// the way back sampleCode joins two reply bytes, and storeSample applies offset and inversion
// before scaling to millivolts. The functions share no state.
PointDelay pointDelay(int i, double stepPs)
{
    PointDelay p;
    p.delayPs = toInt32Even(double(i) * stepPs + 2500.0);
    const std::int32_t d = p.delayPs;
    if (d < 10501) {
        p.count = d;
        p.range = 1;
        p.fine = 240;
        return p;
    }
    // Made odd, so that (n - 1) / 2 below is whole. A delay of 20000 gives 2.90, so n = 3, count
    // 6667 and fine 239.
    std::int32_t n = toInt32Even((double(d) + 10500.0) / 10500.0);
    if (n % 2 == 0) n = n + 1;
    if (n < 3) n = 3;
    p.count = toInt32Even(double(d) / double(n));
    if (n < 482) {
        p.range = 1;
        p.fine = 240 - (n - 1) / 2;
    } else {
        p.range = toInt32Even(double(n) / 16.0 - 16.0);
        // Carries fine on past 0 by wrapping within a byte: n = 481 gives 0, n = 483 gives b = 241
        // and fine 255.
        const std::int32_t b = toInt32Even(double(n - 1) / 2.0) & 0xFF;
        p.fine = b <= 240 ? 240 - b : 496 - b;
    }
    return p;
}

CommandSlots pointDelaySlots(const PointDelay& d, int channel)
{
    CommandSlots c;
    c.command = kCmdReadPoint;
    splitWord(channel == 2 ? d.count + 32768 : d.count, c.slot[1], c.slot[2]);
    splitWord(d.range, c.slot[3], c.slot[4]);
    c.slot[5] = static_cast<std::int16_t>(d.fine);
    return c;
}

std::int16_t sampleCode(std::uint8_t high, std::uint8_t low, std::uint8_t highLimit)
{
    if (high > highLimit) high = highLimit;
    return static_cast<std::int16_t>(high * 256 + low);
}

StoredSample storeSample(std::int16_t code, bool invert, std::int16_t softOffset,
                         double rangeFactor, double inputFactor)
{
    const std::int32_t withOffset = std::int32_t(softOffset) + code;
    // The offset is added before mirroring around 2048, so inversion flips it too: 2100 with
    // offset 48 is stored as 1948.
    const std::int16_t stored = wrap16(invert ? 4096 - withOffset : withOffset);
    return {stored, (double(stored) - 2048.0) * rangeFactor * inputFactor};
}

std::vector<int> stretchBlock(double stepFactor, int points)
{
    std::vector<int> sampleOf(static_cast<std::size_t>(points < 0 ? 1 : points + 1), 0);
    double a = 1.0;
    int j = 0;
    for (int k = 1; k <= points; ++k) {
        sampleOf[static_cast<std::size_t>(k)] = j;
        a += stepFactor;
        ++j;
        // Takes the advance back while the current sample still covers the next point. With
        // stepFactor 2.5, points 1 to 3 show sample 0 and points 4 and 5 show sample 1.
        if (a - 1.0 > k) {
            a -= stepFactor;
            --j;
        }
    }
    return sampleOf;
}

} // namespace kamre
