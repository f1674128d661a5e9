// The waveforms on screen as a CSV file: a header with the date, time base, vertical settings,
// delays and the measurement results shown, then one row per screen point.
#pragma once

#include "state/Sizes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace kamre {

struct ChannelExport {
    bool on = false;        // a channel that is off leaves its column empty
    QString voltsDiv;       // the volts/div selector's text
    double inputFactor = 1; // 2 with "Input Via Trigger"
    QString delayPs;        // the delay box's text
    const MvArray* mv = nullptr;
    // Written as a line "# CHn inverted,0|1" only when set (a reference's file says it).
    std::optional<bool> inverted;
};

struct MeasurementExport {
    QString name; // as the results panel names it
    QString ch1, ch2;
};

// The math trace as a fourth column, when it is shown.
struct MathExport {
    QString operation;    // "CH1-CH2", as the Math list names it
    QString scale;        // "0.2V", "0.2V²"
    bool squared = false; // the product: values in thousandths of V², written in V²
    const MvArray* values = nullptr;
};

struct WaveformExport {
    QDateTime when;
    QString timeBase;        // the time/div selector's text
    double ptsPerSecond = 0; // screen points per second
    std::array<ChannelExport, 2> channel;
    std::vector<MeasurementExport> results; // the rows the results panel shows
    std::optional<MathExport> math;
};

// Screen points exported: 1..640, point i at i / ptsPerSecond seconds from the left edge.
inline constexpr int kExportFirstPoint = 1;
inline constexpr int kExportLastPoint = 640;

// The file's bytes: UTF-8, one line per record ending in CR LF. Header lines begin with "# ";
// then the column names "Time (s),CH1 (mV),CH2 (mV)" and one row per point. Numbers use '.' and
// no grouping whatever the user's locale, in the shortest form that reads back to the same
// double. With the math trace, a header line "# MATH,<operation>,<scale>" follows the channels'
// and a fourth column "MATH (mV)" (for the product "MATH (V^2)") the others.
QByteArray waveformCsv(const WaveformExport& data);

// A number as the CSV files write it: the shortest text that reads back to exactly v, with '.'
// whatever the locale; empty for NaN and infinities (no reader takes those for numbers).
QByteArray csvNumber(double v);

// yymmdd_hhmmss.csv from the date and time values, as a snapshot is named.
QString exportFileName(const QDateTime& when);

} // namespace kamre
