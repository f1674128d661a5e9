// The math trace's operations, scales and rows.
#include "analysis/MathTrace.h"

#include "util/Rounding.h"

#include <algorithm>
#include <cmath>

namespace kamre {

namespace {

struct OpInfo {
    const char* label;
    const char* scpi;
    bool ch1, ch2;
};

constexpr std::array<OpInfo, kMathOpCount> kOps{{
    {"CH1+CH2", "ADD", true, true},
    {"CH1-CH2", "SUBTract", true, true},
    {"CH2-CH1", "RSUBtract", true, true},
    {"CH1xCH2", "MULTiply", true, true},
    {"-CH1", "NEG1", true, false},
    {"-CH2", "NEG2", false, true},
}};

const OpInfo& info(MathOp op)
{
    return kOps[static_cast<std::size_t>(std::clamp(static_cast<int>(op), 0, kMathOpCount - 1))];
}

constexpr std::array<double, kMathScaleCount> kScaleUnits{1.0, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
constexpr std::array<const char*, kMathScaleCount> kScaleTexts{"1V",   "0.5V", "0.2V", "0.1V",
                                                               "50mV", "20mV", "10mV"};

} // namespace

QString mathOpLabel(MathOp op)
{
    return QString::fromLatin1(info(op).label);
}

const char* mathOpScpi(MathOp op)
{
    return info(op).scpi;
}

std::optional<MathOp> mathOpFromIndex(int index)
{
    if (index < 0 || index >= kMathOpCount) return std::nullopt;
    return static_cast<MathOp>(index);
}

bool mathUsesCh1(MathOp op)
{
    return info(op).ch1;
}

bool mathUsesCh2(MathOp op)
{
    return info(op).ch2;
}

QString mathUnavailable(MathOp op, bool ch1On, bool ch2On)
{
    const bool missing1 = mathUsesCh1(op) && !ch1On;
    const bool missing2 = mathUsesCh2(op) && !ch2On;
    if (missing1 && missing2) return QStringLiteral("MATH: CH1 and CH2 are off");
    if (missing1) return QStringLiteral("MATH: CH1 is off");
    if (missing2) return QStringLiteral("MATH: CH2 is off");
    return {};
}

MvArray mathValues(MathOp op, const MvArray& a, const MvArray& b)
{
    MvArray out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        switch (op) {
        case MathOp::Add:
            out[i] = a[i] + b[i];
            break;
        case MathOp::Subtract:
            out[i] = a[i] - b[i];
            break;
        case MathOp::RSubtract:
            out[i] = b[i] - a[i];
            break;
        case MathOp::Multiply:
            out[i] = a[i] * b[i] / 1000.0;
            break;
        case MathOp::Neg1:
            out[i] = -a[i];
            break;
        case MathOp::Neg2:
            out[i] = -b[i];
            break;
        }
    }
    return out;
}

double mathScaleUnits(int index)
{
    return kScaleUnits[static_cast<std::size_t>(std::clamp(index, 0, kMathScaleCount - 1))];
}

QString mathScaleText(int index, MathOp op)
{
    QString t = QString::fromLatin1(
        kScaleTexts[static_cast<std::size_t>(std::clamp(index, 0, kMathScaleCount - 1))]);
    if (op == MathOp::Multiply) t += QChar(0x00B2);
    return t;
}

int nearestMathScale(double unitsPerDiv)
{
    if (!(unitsPerDiv > 0)) return kMathScaleCount - 1;
    int best = 0;
    double bestDistance = INFINITY;
    for (int i = 0; i < kMathScaleCount; ++i) {
        const double d = std::abs(std::log(unitsPerDiv / kScaleUnits[std::size_t(i)]));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

std::int32_t mathRow(const MathSettings& m, double value)
{
    // 64 rows a division; value in thousandths of the unit.
    const double pxPerValue = 64.0 / (mathScaleUnits(m.scaleIndex) * 1000.0);
    const double zeroRow = 256.0 - (std::clamp(m.position, 0, 1024) - 512) / 2.0;
    const double y = zeroRow - value * pxPerValue;
    if (!(y < 511.0)) return 511; // also a value that is not a number
    if (y < 1.0) return 1;
    return toInt32Even(y);
}

} // namespace kamre
