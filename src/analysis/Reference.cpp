// Reference waveforms on the screen.
#include "analysis/Reference.h"

#include "util/Rounding.h"

#include <algorithm>
#include <cmath>

namespace kamre {

std::vector<ColumnMv> referenceColumns(const Reference& r, double ptsPerSecond, double delaySeconds)
{
    std::vector<ColumnMv> out;
    if (!r.saved || !(ptsPerSecond > 0) || !(r.ptsPerSecond > 0)) return out;
    out.reserve(kReferenceLastPoint);
    for (int x = kReferenceFirstPoint; x <= kReferenceLastPoint; ++x) {
        const double moment = x / ptsPerSecond + delaySeconds;
        const double u = (moment - r.delaySeconds) * r.ptsPerSecond;
        // A column within a millionth of a point of an end still shows that point.
        constexpr double slack = 1e-6;
        if (!(u >= kReferenceFirstPoint - slack && u <= kReferenceLastPoint + slack)) continue;
        const double clamped = std::fmin(std::fmax(u, kReferenceFirstPoint), kReferenceLastPoint);
        const int j = std::min(static_cast<int>(std::floor(clamped)), kReferenceLastPoint - 1);
        const double f = clamped - j;
        const double a = r.mv[static_cast<std::size_t>(j)];
        const double b = r.mv[static_cast<std::size_t>(j + 1)];
        out.push_back({x, a + (b - a) * f});
    }
    return out;
}

std::int32_t channelRow(const InstrumentState& st, int ch, double mv)
{
    const bool one = ch == 1;
    const double pxPerCode = one ? st.pxPerCodeCH1 : st.pxPerCodeCH2;
    const double inputFactor = one ? st.inputFactorCH1 : st.inputFactorCH2;
    const double pxPerMv = one ? st.pxPerMvCH1 : st.pxPerMvCH2;
    const std::int16_t centerCode = one ? st.centerCodeCH1 : st.centerCodeCH2;
    // As a channel's sample: 256 + (centerCode - code) pixels per code, where the code lies
    // mv / (rangeFactor x inputFactor) above 2048.
    const double y = 256.0 + (centerCode - 2048) * pxPerCode * inputFactor - mv * pxPerMv;
    if (!(y < 511.0)) return 511;
    if (y < 1.0) return 1;
    return toInt32Even(y);
}

QString referenceCaption(int n, const Reference& r)
{
    QString c =
        QStringLiteral("REF%1: CH%2 %3 %4").arg(n).arg(r.channel).arg(r.voltsDiv, r.timeBase);
    if (r.inputFactor == 2.0) c += QStringLiteral(" (VT)");
    if (r.invert) c += QStringLiteral(" (inv)");
    if (r.when.isValid())
        c += QLatin1Char(' ') + r.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return c;
}

} // namespace kamre
