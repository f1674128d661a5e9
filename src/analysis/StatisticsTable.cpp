// The statistics view's rows.
#include "analysis/StatisticsTable.h"

#include "panel/EngFormat.h"

#include <cmath>

namespace kamre {

QString statisticText(double value, const char* unit, const QLocale& locale)
{
    if (!std::isfinite(value)) return QStringLiteral("---");
    return EngFormat::of(locale)(value, 4, QLatin1String(unit));
}

std::vector<StatisticsRow> statisticsRows(const MeasurementStatistics& stats,
                                          const SlotKinds& shown,
                                          const std::vector<TraceId>& traces, const QLocale& locale)
{
    std::vector<StatisticsRow> rows;
    const QString none = QStringLiteral("---");
    for (std::size_t slot = 0; slot < shown.size(); ++slot) {
        for (TraceId t : traces) {
            StatisticsRow r;
            r.slot = int(slot);
            r.trace = t;
            r.traceName = traceName(t);
            if (!shown[slot]) {
                r.measurement = r.current = r.mean = r.min = r.max = r.deviation = none;
                rows.push_back(r);
                continue;
            }
            const MeasureKindInfo& k = kindInfo(*shown[slot]);
            const RunningStats& s = stats.at(t, k.kind);
            r.measurement = QString::fromLatin1(k.name);
            // The last value counted, not a result of the last analysis that was not measurable.
            r.current = statisticText(s.count() ? s.current() : NAN, k.unit, locale);
            r.mean = statisticText(s.mean(), k.unit, locale);
            r.min = statisticText(s.min(), k.unit, locale);
            r.max = statisticText(s.max(), k.unit, locale);
            r.deviation = statisticText(s.deviation(), k.unit, locale);
            r.count = QString::number(s.count());
            rows.push_back(r);
        }
    }
    return rows;
}

} // namespace kamre
