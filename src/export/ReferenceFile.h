// Reference waveforms in files: the CSV format of the waveform export, read back (so a file
// exported earlier loads as a reference) and written for one reference (so it opens in a
// spreadsheet like any export).
#pragma once

#include "analysis/Reference.h"
#include "state/Sizes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace kamre {

// One channel's column of a waveform file and its header lines.
struct ChannelColumn {
    bool on = false;
    QString voltsDiv;
    double inputFactor = 1;
    double delayPs = 0;
    bool invert = false; // "# CHn inverted" when the file has it, else not inverted
    MvArray mv{};        // points 1..640 when on
};

struct WaveformFile {
    QDateTime when;
    QString timeBase;
    double ptsPerSecond = 0; // from the rows' times: row i lies i / ptsPerSecond from the left
    std::array<ChannelColumn, 2> channel;
};

// A file read, or the first line (1-based) that is not as the format has it and why.
struct WaveformRead {
    std::optional<WaveformFile> file;
    int line = 0;
    QString error; // "the time base is missing", ...
    // "Line 3: the time base is missing": the message the user reads.
    QString message() const;
};

// Reads the bytes of a waveform export. Header lines in their order, then the column names,
// then exactly 640 rows of the time and both channels (empty for a channel that is off); CR LF
// or LF line ends; fields quoted as the export quotes them. Measurement lines are skipped.
WaveformRead readWaveformCsv(QByteArrayView bytes);

// The reference of a file: channel ch's column (1 or 2), or with ch 0 the first channel on.
// Nothing when that column is off.
std::optional<Reference> referenceFromFile(const WaveformFile& f, int ch = 0);

// The file of a reference: a waveform export with its channel's column and settings (the other
// column off), its inversion said, dated with its time of capture.
QByteArray referenceCsv(const Reference& r);

} // namespace kamre
