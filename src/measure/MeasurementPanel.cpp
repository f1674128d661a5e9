// Results panel logic: table lookup, row compaction, placement and the annotation marks.
#include "measure/MeasurementPanel.h"

#include "panel/EngFormat.h"
#include "state/InstrumentState.h"
#include "util/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kamre {

namespace {

// The position of an entry is its list index, so the order matters: buildPanel looks the selector
// text up here, takes the text from resultField and the marks from markField, and treats index 9
// (Frequency) onwards as time measurements, as firstTimeEntry states. New level entries therefore
// have to stay ahead of the time entries. Frequency is the one entry whose two fields differ: its
// text is the frequency, while its marks sit at the positions found for the period.
const std::array<MeasTableEntry, measTableSize> table{{
    {"---", "", -1, -1, MarkKind::None},
    {"VMax", "Vmax", MeasVMax, MeasVMax, MarkKind::Level},
    {"VMin", "Vmin", MeasVMin, MeasVMin, MarkKind::Level},
    {"Vpp", "Vpp", MeasPeakToPeak, MeasPeakToPeak, MarkKind::Level},
    {"VAmpl+", "Ampl+", MeasTop, MeasTop, MarkKind::Level},
    {"VAmpl-", "Ampl-", MeasBase, MeasBase, MarkKind::Level},
    {"VAmplPP", "Ampl", MeasAmplitude, MeasAmplitude, MarkKind::Level},
    {"VRMS", "Vrms", MeasRms, MeasRms, MarkKind::Level},
    {"VMean", "Vmean", MeasMean, MeasMean, MarkKind::Level},
    {"Frequency", "f", MeasFrequency, MeasPeriod, MarkKind::Time},
    {"Period", "T", MeasPeriod, MeasPeriod, MarkKind::Time},
    {"tRise", "tr", MeasRiseTime, MeasRiseTime, MarkKind::Time},
    {"tFall", "tf", MeasFallTime, MeasFallTime, MarkKind::Time},
    {"tPuls+", "tp+", MeasPulsePos, MeasPulsePos, MarkKind::Time},
    {"tPuls-", "tp-", MeasPulseNeg, MeasPulseNeg, MarkKind::Time},
}};

MeasMark levelMark(std::int16_t gndRow, double pxPerMv, double value)
{
    // Rows count downwards, so a positive value lies above the 0 V row: gndRow 256, 0.1 px/mV and
    // 500 mV give row 206.
    const std::int32_t y = toInt32Even(gndRow - pxPerMv * value);
    return {1, y, 639, y};
}

std::int32_t plus8(std::int32_t v)
{
    // Signed overflow is undefined, so values within 8 of the maximum stick at the maximum instead
    // of being added to.
    return v > std::numeric_limits<std::int32_t>::max() - 8
               ? std::numeric_limits<std::int32_t>::max()
               : v + 8;
}

MeasMark timeMark(const SampleArray& samples, std::int16_t delayPts, std::int16_t acqDelayPts,
                  std::int16_t centerCode, double pxPerCode, double inputFactor, double t)
{
    // Interpolate between samples k and k + 1; keep k inside the array.
    const int lastK = static_cast<int>(samples.size()) - 2;
    // The floor is clamped while still a double, because converting a NaN or an out-of-range
    // double to int is undefined; a non-finite t uses k = 0.
    const double whole = std::floor(t);
    const int k = std::isfinite(whole)
                      ? static_cast<int>(std::clamp(whole, 0.0, static_cast<double>(lastK)))
                      : 0;
    // For t = 2.25 with samples 100 and 104 at 2 and 3 this gives 101. Since only k is clamped and
    // not t, a position outside the array extends the line through the end pair.
    const double s = samples[k] + (t - k) * (samples[k + 1] - samples[k]);

    const double shift = -static_cast<double>(delayPts) + acqDelayPts;
    MeasMark m;
    m.x1 = toInt32Even(t - 4 + shift);
    m.x2 = toInt32Even(t + 4 + shift);
    // Code centerCode lies on row 256, and the 4 moves up to the top edge of the box. With
    // centerCode 2048, s = 2148, 0.25 px per code and factor 1, y1 is 227 and y2 is 235, centred
    // on row 231.
    m.y1 = toInt32Even((centerCode - s) * pxPerCode * inputFactor + 256 - 4);
    m.y2 = plus8(m.y1);
    return m;
}

} // namespace

const std::array<MeasTableEntry, measTableSize>& measurementTable()
{
    return table;
}

QStringList cmbMeasEntries()
{
    QStringList list;
    for (const auto& e : table) list << QString::fromLatin1(e.entry);
    return list;
}

int measTableIndex(const QString& entry)
{
    // The comparison is exact, including case. buildPanel handles the -1 for an unknown text like
    // the empty entry "---".
    for (int i = 0; i < measTableSize; ++i)
        if (entry == QLatin1String(table[i].entry)) return i;
    return -1;
}

MeasMark levelmarkCH1(const InstrumentState& state, double value)
{
    return levelMark(state.gndRowCH1, state.pxPerMvCH1, value);
}

MeasMark levelmarkCH2(const InstrumentState& state, double value)
{
    return levelMark(state.gndRowCH2, state.pxPerMvCH2, value);
}

MeasMark timemarkCH1(const InstrumentState& state, double position)
{
    return timeMark(state.samplesCH1, state.delayPtsCH1, state.acqDelayPtsCH1, state.centerCodeCH1,
                    state.pxPerCodeCH1, state.inputFactorCH1, position);
}

MeasMark timemarkCH2(const InstrumentState& state, double position)
{
    return timeMark(state.samplesCH2, state.delayPtsCH2, state.acqDelayPtsCH2, state.centerCodeCH2,
                    state.pxPerCodeCH2, state.inputFactorCH2, position);
}

bool panelTextHasMarks(const QString& panelText)
{
    // The trailing space belongs to the comparison, because buildPanel appends one to each result
    // text. The " " of a disabled channel passes this test, so the channel's state has to be
    // checked separately.
    return panelText != QLatin1String("--- ") && panelText != QLatin1String("-inf- ");
}

bool MeasurementPanelModel::marksAllowedCH1() const
{
    // The row index must be tested first, as annotatedRow is -1 when no row belongs to the marks.
    return annotatedRow >= 0 && panelTextHasMarks(row[annotatedRow].txtMeasCH1);
}

bool MeasurementPanelModel::marksAllowedCH2() const
{
    return annotatedRow >= 0 && panelTextHasMarks(row[annotatedRow].txtMeasCH2);
}

int panelTop(int rows, int picH)
{
    if (rows <= 0) return picH + 1;
    const int pitch = measpanel::rowTop[1] - measpanel::rowTop[0];
    // The pitch is 20 and the height 77, so with picH = 512 three rows give top 435 and one row
    // gives 475, which pushes the two unused rows below the picture.
    return pitch * (3 - rows) + (picH - measpanel::height);
}

std::array<PanelLine, 6> panelBorder(int W, int H)
{
    // The right-hand lines mirror the left ones about the last column, W - 1: for W = 180 they
    // stand at 177 and 175, against 2 and 4 on the left.
    return {{{2, 2, 2, H},
             {4, 4, 4, H},
             {2, 2, W - 3, 2},
             {4, 4, W - 5, 4},
             {W - 3, 2, W - 3, H},
             {W - 5, 4, W - 5, H}}};
}

PanelLine drawframeRect(int left, int top, int width, int height)
{
    return {left - 2, top - 2, left + width, top + height};
}

std::array<bool, 3> uncheckOtherAnnotations(int index, std::array<bool, 3> checked)
{
    if (index < 0 || index > 2) return checked;
    for (int i = 0; i < 3; ++i)
        if (i != index) checked[i] = false;
    return checked;
}

MeasurementPanelModel buildPanel(const InstrumentState& state, const PanelControls& controls,
                                 const MeasMarks& current)
{
    MeasurementPanelModel model;
    // Copied before the early return, so that a cleared Check1 or a panel without an annotated
    // slot hands the old marks back.
    model.marks = current;
    if (!controls.Check1) return model;

    // More than one box may be checked on entry; the lowest slot wins.
    for (int i = 0; i < 3; ++i) {
        if (controls.chkMeasAnno[i]) {
            model.annotatedSlot = i;
            break;
        }
    }

    const auto channelText = [](bool enabled, const QString& text) {
        if (!enabled) return QStringLiteral(" ");
        return (text.isEmpty() ? QStringLiteral("---") : text) + QLatin1Char(' ');
    };

    MeasMarks temp; // marks of the last used slot so far; (0, 0) before the first
    int rows = 0;
    for (int i = 0; i < 3; ++i) {
        const int index = measTableIndex(controls.cmbMeas[i]);
        const bool annotated = i == model.annotatedSlot;
        // This skips both "---" (0) and an unknown text (-1); the fields of entry 0 are -1 and
        // must not be used as array indexes.
        if (index >= 1) {
            const MeasTableEntry& e = table[index];
            const int f = e.markField;
            if (e.marks == MarkKind::Level) {
                // Marks are computed for both channels whether enabled or not, and each used slot
                // overwrites those of the one before.
                temp.markCH1A = levelmarkCH1(state, state.markPosA[measCH1][f]);
                temp.markCH1B = levelmarkCH1(state, state.markPosB[measCH1][f]);
                temp.markCH2A = levelmarkCH2(state, state.markPosA[measCH2][f]);
                temp.markCH2B = levelmarkCH2(state, state.markPosB[measCH2][f]);
            } else {
                temp.markCH1A = timemarkCH1(state, state.markPosA[measCH1][f]);
                temp.markCH1B = timemarkCH1(state, state.markPosB[measCH1][f]);
                temp.markCH2A = timemarkCH2(state, state.markPosA[measCH2][f]);
                temp.markCH2B = timemarkCH2(state, state.markPosB[measCH2][f]);
            }
            // At most one row is added per slot, so rows never exceeds i here and stays within the
            // three rows.
            PanelRow& r = model.row[rows];
            r.visible = true;
            r.slot = i;
            r.lblMeas = QString::fromLatin1(e.shortName);
            r.lblAnnoMark = annotated ? QStringLiteral("*") : QString();
            r.txtMeasCH1 = channelText(controls.ch1enable, state.measText[measCH1][e.resultField]);
            r.txtMeasCH2 = channelText(controls.ch2enable, state.measText[measCH2][e.resultField]);
            ++rows;
        }
        // This stands outside the test for a used slot so that an empty annotated slot gets here
        // too. With slots "---", "VMax", "---" and the third annotated, rows is 1, annotatedRow
        // becomes 0 and the VMax marks are passed on; with no used slot before it, annotatedRow is
        // -1.
        if (annotated) {
            // An empty annotated slot passes on the marks (and texts) of the row before it.
            model.annotatedRow = rows - 1;
            model.annotatedTime = index >= firstTimeEntry;
            model.marks = temp;
        }
    }

    model.rows = rows;
    model.top = panelTop(rows, controls.picH);
    // Visible even with no rows in use; panelTop then places the panel just below the picture.
    model.visible = true;
    return model;
}

QStringList widestResultTexts(const QLocale& locale)
{
    QStringList texts{QStringLiteral("--- "), QStringLiteral("-inf- ")};
    // 888.8 and -888.8 of every prefix the results reach, with each unit.
    for (double scale : {1e-12, 1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6, 1e9})
        for (double v : {888.8, -888.8})
            for (const char* unit : {"V", "s", "Hz"})
                texts << engFormat(v * scale, 4, locale) + QLatin1String(unit) + QLatin1Char(' ');
    return texts;
}

} // namespace kamre
