// Counting the linearity calibration's error bytes.
#include "calibration/LinearityRun.h"

namespace kamre {

std::int16_t linearityError(std::uint8_t e)
{
    if (e == 1 || e == 255) return 0;
    return e > 128 ? static_cast<std::int16_t>(256 - e) : static_cast<std::int16_t>(e);
}

void startLinearityRun(CalibrationState& cal)
{
    cal.linCalPoint = kLinCalFirstPoint;
    cal.linCalErrors = 0;
    cal.linCalMaxError = 0;
    cal.linCalActive = true;
}

void countLinearityByte(CalibrationState& cal, std::uint8_t e)
{
    // The point count never passes the end point, where the run stops.
    if (cal.linCalPoint < kLinCalEndPoint) ++cal.linCalPoint;
    const std::int16_t error = linearityError(e);
    if (error > 0 && cal.linCalErrors < kLinCalEndPoint) ++cal.linCalErrors;
    if (error > cal.linCalMaxError) cal.linCalMaxError = error;
}

QString linearityProgressText(std::int16_t point)
{
    return QStringLiteral("Calibrating %1 of 10500 points").arg(point);
}

QString linearityStoppedText(std::int16_t point)
{
    return QStringLiteral("Linearity calibration stopped before its end: %1 of %2 points counted")
        .arg(point - kLinCalFirstPoint)
        .arg(kLinCalEndPoint - kLinCalFirstPoint);
}

} // namespace kamre
