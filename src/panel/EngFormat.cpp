// Engineering number format: prefix choice, fixed decimals in the user's number format, cut.
#include "panel/EngFormat.h"

#include <algorithm>
#include <cmath>

namespace kamre {

QString engFormat(double value, std::int16_t digits, const QLocale& locale)
{
    const double a = std::fabs(value);
    double x = value;
    const char* prefix = "";
    if (a < 1e-12) {
        x = 0.0;
        value = 0.0; // counts as zero (and as not negative) from here on
    } else if (a < 1e-9) {
        x = value * 1e12;
        prefix = "p";
    } else if (a < 1e-6) {
        x = value * 1e9;
        prefix = "n";
    } else if (a < 1e-3) {
        x = value * 1e6;
        prefix = "u";
    } else if (a < 1) {
        x = value * 1000;
        prefix = "m";
    } else if (a >= 1e9) {
        x = value / 1e9;
        prefix = "G";
    } else if (a >= 1e6) {
        x = value / 1e6;
        prefix = "M";
    } else if (a >= 1000) {
        x = value / 1000;
        prefix = "k";
    }

    const int wanted = static_cast<int>(digits);
    const QString s = locale.toString(x, 'f', std::max(0, wanted + 3));

    // The separator as the number format writes it in "1.0".
    const QString one = locale.toString(1.0, 'f', 1);
    const QChar separator = one.size() >= 2 ? one.at(1) : QChar(u'.');
    const int pos = static_cast<int>(s.indexOf(separator)) + 1; // 1-based, 0 if absent

    const int width = value < 0 ? wanted + 2 : wanted + 1;
    const int keep = std::max(0, pos < width ? width : pos - 1);
    QString kept = s.left(keep);

    while (kept.endsWith(u'0') && kept.size() - 1 > pos) kept.chop(1);
    return kept + QLatin1String(prefix);
}

} // namespace kamre
