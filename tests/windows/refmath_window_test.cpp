// The math trace and the references in the main window on the simulated instrument: a
// reference saved from CH1 and drawn where the same moments were after the time base changed,
// the difference of the channels drawn and withheld (with its reason) while CH2 is off, and
// reference files opened, refused and written.
#include "MainWindowFixture.h"
#include "display/ColorValue.h"
#include "export/ReferenceFile.h"
#include "files/WholeFile.h"
#include "measure/MeasurementPanel.h"
#include "setup/UserSettings.h"
#include "util/Rounding.h"
#include "windows/frmSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

constexpr int kIndex100ns = 9; // 0.64e9 points a second
constexpr int kIndex50ns = 10; // 1.28e9: twice as many

template <typename T> T* control(frmMain& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class RefMathWindow : public MainWindowFixture {
protected:
    // Runs on the time base until both channels have complete data, then stops.
    void sweepAndStop(int timeBase)
    {
        startUp();
        ui.seltimediv->setCurrentIndex(timeBase);
        ticks(40);
        ui.cmdstop->click();
        ticks(2);
        ASSERT_EQ(st->scopeState, "stoped");
        ASSERT_TRUE(st->dataValidCH1);
        // 0.2V/div at the centre: 64 rows a division, 0 V on row 256.
        ASSERT_EQ(st->settings.channel(1).vdivText, "0.2V");
        ASSERT_EQ(st->gndRowCH1, 256);
    }
    // Row of mv millivolts at 0.2 V a division about the centre, worked out from the
    // graticule: 64 rows to 200 mV, halves to even, kept to 1..511.
    static int rowAt200mV(double mv)
    {
        return std::clamp(int(roundHalfEven(256.0 - mv * 64.0 / 200.0)), 1, 511);
    }
    QRgb pixel(int x, int y) const { return w->screen().compDC().pixel(x, y); }
    int pixelsOf(QRgb rgb) const
    {
        const QImage& c = w->screen().compDC();
        int n = 0;
        for (int y = 0; y < graticuleHeight; ++y)
            for (int x = 0; x < graticuleWidth; ++x) n += c.pixel(x, y) == rgb;
        return n;
    }
};

TEST_F(RefMathWindow, AReferenceStaysWhereItsMomentsWereAtAnotherTimeBase)
{
    sweepAndStop(kIndex100ns);
    const MvArray saved = st->mvCH1;
    control<QPushButton>(*w, "cmdRefSave(1)")->click(); // from CH1, the list's first entry
    const RefMath& model = w->frontPanel().refMath();
    ASSERT_TRUE(model.reference(1).saved);
    EXPECT_EQ(model.reference(1).mv, saved);
    const QRgb ref1 = toQRgb(model.color(TraceId::REF1));

    // At its own time base REF1 lies on the points where CH1 was.
    for (int x : {10, 100, 250, 400, 639})
        EXPECT_EQ(pixel(x, rowAt200mV(saved[std::size_t(x)])), ref1) << "column " << x;
    const QLabel* caption = control<QLabel>(*w, "lblRefCaption(1)");
    EXPECT_TRUE(caption->isVisibleTo(w.get()));
    EXPECT_TRUE(caption->text().startsWith("REF1: CH1 0.2V 100ns/div"))
        << caption->text().toStdString();

    // Twice as many points a second: the moment of point x is now at column 2 x, and the
    // columns past 2 x 320 show moments after the reference ends.
    ui.seltimediv->setCurrentIndex(kIndex50ns);
    ASSERT_EQ(st->ptsPerSecond, 1.28e9);
    for (int x : {5, 50, 125, 200, 319})
        EXPECT_EQ(pixel(2 * x, rowAt200mV(saved[std::size_t(x)])), ref1) << "point " << x;
    EXPECT_TRUE(caption->text().startsWith("REF1: CH1 0.2V 100ns/div")) << "its own settings";

    // Hidden, it leaves no pixel behind.
    control<QCheckBox>(*w, "chkRef(1)")->setChecked(false);
    EXPECT_EQ(pixelsOf(ref1), 0);
    EXPECT_FALSE(caption->isVisibleTo(w.get()));
}

TEST_F(RefMathWindow, TheDifferenceIsDrawnAndSaysWhyNotWhileCH2IsOff)
{
    sweepAndStop(kIndex100ns);
    control<QComboBox>(*w, "cmbMathOp")->setCurrentIndex(1); // CH1-CH2
    control<QCheckBox>(*w, "chkMath")->setChecked(true);
    const RefMath& model = w->frontPanel().refMath();
    const QRgb math = toQRgb(model.color(TraceId::MATH));
    // Its own scale, 0.2 V a division by default, about the centre.
    for (int x : {3, 64, 200, 333, 600}) {
        const double v = st->mvCH1[std::size_t(x)] - st->mvCH2[std::size_t(x)];
        EXPECT_EQ(pixel(x, rowAt200mV(v)), math) << "column " << x;
    }
    const QLabel* caption = control<QLabel>(*w, "lblMathCaption");
    EXPECT_EQ(caption->text(), "MATH: CH1-CH2 0.2V");

    ui.ch2enable->setChecked(false);
    EXPECT_EQ(caption->text(), "MATH: CH2 is off");
    EXPECT_TRUE(caption->isVisibleTo(w.get()));
    EXPECT_EQ(pixelsOf(math), 0);
    EXPECT_FALSE(model.traceSamples(TraceId::MATH));
}

TEST_F(RefMathWindow, ReferenceFilesAreWrittenReadAndRefusedAtTheirLine)
{
    sweepAndStop(kIndex100ns);
    control<QPushButton>(*w, "cmdRefSave(1)")->click();
    const RefMath& model = w->frontPanel().refMath();
    const Reference before = model.reference(1);

    const QString good = appData.filePath("ref1.csv");
    host.queueFileName(good);
    control<QPushButton>(*w, "cmdRefFile(1)")->click();
    ASSERT_TRUE(QFile::exists(good));

    // A file that is not a waveform: refused with the line, REF2 stays empty.
    const QString bad = appData.filePath("bad.csv");
    ASSERT_TRUE(writeWholeFile(bad, "Time,Volts\r\n1,2\r\n").isEmpty());
    host.queueFileName(bad);
    control<QPushButton>(*w, "cmdRefOpen(2)")->click();
    ASSERT_FALSE(host.messages().empty());
    EXPECT_TRUE(host.messages().back().text.contains("Line 1: this is not a waveform file"))
        << host.messages().back().text.toStdString();
    EXPECT_FALSE(model.reference(2).saved);

    // REF1's own file read into REF2 holds the same waveform and settings.
    host.queueFileName(good);
    control<QPushButton>(*w, "cmdRefOpen(2)")->click();
    const Reference& r2 = model.reference(2);
    ASSERT_TRUE(r2.saved);
    for (int i = 1; i <= 640; ++i) // the points a file holds
        ASSERT_EQ(r2.mv[std::size_t(i)], before.mv[std::size_t(i)]) << i;
    EXPECT_EQ(r2.voltsDiv, before.voltsDiv);
    EXPECT_EQ(r2.timeBase, before.timeBase);
    EXPECT_NEAR(r2.ptsPerSecond, before.ptsPerSecond, 1e-3);
    EXPECT_EQ(r2.when.toSecsSinceEpoch(), before.when.toSecsSinceEpoch());
    EXPECT_TRUE(control<QLabel>(*w, "lblRefCaption(2)")->text().startsWith("REF2: CH1 0.2V"));
}

TEST_F(RefMathWindow, TheSettingsDialogEditsTheTraceColoursIntoTheUserSettings)
{
    sweepAndStop(kIndex100ns);
    control<QPushButton>(*w, "cmdRefSave(1)")->click();
    RefMath& model = w->frontPanel().refMath();
    const std::uint32_t before = model.color(TraceId::REF1);
    ASSERT_EQ(before, RefMath::defaultColor(TraceId::REF1));

    const auto edit = [&](int r, int g, int b) {
        ui.mnuSettings->trigger();
        frmSettings* d = w->settingsDialog();
        d->optTraceColor[1]->setChecked(true); // "REF1 trace"
        EXPECT_EQ(d->optTraceColor[1]->text(), "REF1 trace");
        d->slRGB[0]->setValue(r);
        d->slRGB[1]->setValue(g);
        d->slRGB[2]->setValue(b);
        return d;
    };
    // Cancel leaves the colour of the opening.
    edit(10, 20, 30)->cmdCancel->click();
    EXPECT_EQ(model.color(TraceId::REF1), before);

    edit(10, 20, 30)->cmdOK->click();
    const std::uint32_t chosen = 10u + 20u * 256u + 30u * 65536u;
    EXPECT_EQ(model.color(TraceId::REF1), chosen);
    // Drawn in it at once, and kept in the per-user settings file, not in the set-up file.
    const Reference& r = model.reference(1);
    EXPECT_EQ(pixel(100, rowAt200mV(r.mv[100])), qRgb(10, 20, 30));
    const QString iniPath = w->frontPanel().userSettings().path();
    ASSERT_FALSE(iniPath.isEmpty());
    QSettings ini(iniPath, QSettings::IniFormat);
    EXPECT_EQ(ini.value("colors/ref1").toUInt(), chosen);
    QFile setup(st->autoSetupFile);
    ASSERT_TRUE(setup.open(QIODevice::ReadOnly));
    EXPECT_FALSE(setup.readAll().contains(QByteArray::number(chosen)));

    // "Set all colors to default" takes the traces' colours back too.
    ui.mnuSettings->trigger();
    w->settingsDialog()->cmdSetDefault->click();
    w->settingsDialog()->cmdOK->click();
    EXPECT_EQ(model.color(TraceId::REF1), before);
}

// The list index of the measurement that reads result field f.
int entryOf(int f)
{
    const auto& t = measurementTable();
    for (int i = 0; i < measTableSize; ++i)
        if (t[std::size_t(i)].resultField == f) return i;
    return -1;
}

TEST_F(RefMathWindow, TheResultsPanelGetsAThirdColumnForMathOrAReference)
{
    startUp();
    ui.seltimediv->setCurrentIndex(kIndex100ns);
    ui.Check1->setChecked(true);
    ui.cmbMeas[0]->setCurrentIndex(entryOf(MeasPeakToPeak));
    ui.cmbMeas[1]->setCurrentIndex(entryOf(MeasFrequency));
    ticks(40);
    ui.cmdstop->click();
    ticks(2);
    const QWidget* column = control<QWidget>(*w, "picMeasureTrace");
    EXPECT_FALSE(column->isVisibleTo(w.get())); // nothing but the channels shown
    const auto result = [&](int k) {
        return control<QLabel>(*w, QStringLiteral("txtMeasTrace(%1)").arg(k).toLatin1())->text();
    };
    ASSERT_NE(ui.txtMeasCH1[0]->text().trimmed(), "---");

    // -CH1: the same peak to peak and frequency as CH1, in a column headed MATH.
    control<QComboBox>(*w, "cmbMathOp")->setCurrentIndex(int(MathOp::Neg1));
    control<QCheckBox>(*w, "chkMath")->setChecked(true);
    EXPECT_TRUE(column->isVisibleTo(w.get()));
    EXPECT_EQ(control<QLabel>(*w, "lblMeasTraceName")->text(), "MATH");
    EXPECT_EQ(result(0), ui.txtMeasCH1[0]->text());
    EXPECT_EQ(result(1), ui.txtMeasCH1[1]->text());
    EXPECT_FALSE(control<QLabel>(*w, "txtMeasTrace(2)")->isVisibleTo(w.get())); // slot unused

    // The product's levels in volts squared, without a prefix: Vpp and VMax of CH1 x CH2
    // from the trace's own values.
    control<QComboBox>(*w, "cmbMathOp")->setCurrentIndex(int(MathOp::Multiply));
    double lo = 1e9, hi = -1e9;
    for (int i = 1; i <= 640; ++i) {
        const double v = st->mvCH1[std::size_t(i)] * st->mvCH2[std::size_t(i)] / 1e6; // V²
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(result(0), QString::number(hi - lo, 'g', 4) + QStringLiteral("V² "));

    // With CH2 off the difference has no values: its results read "---".
    control<QComboBox>(*w, "cmbMathOp")->setCurrentIndex(int(MathOp::Subtract));
    ui.ch2enable->setChecked(false);
    EXPECT_EQ(result(0), "--- ");

    // A reference of CH1 with MATH hidden: the column measures it, the same sweep as CH1's.
    control<QPushButton>(*w, "cmdRefSave(1)")->click();
    control<QCheckBox>(*w, "chkMath")->setChecked(false);
    EXPECT_EQ(control<QLabel>(*w, "lblMeasTraceName")->text(), "REF1");
    EXPECT_EQ(result(0), ui.txtMeasCH1[0]->text());
    EXPECT_EQ(result(1), ui.txtMeasCH1[1]->text());

    // The panel goes at its next refresh, and the column with it.
    ui.Check1->setChecked(false);
    w->showmeasurement();
    EXPECT_FALSE(ui.picMeasure->isVisibleTo(w.get()));
    EXPECT_FALSE(column->isVisibleTo(w.get()));
}

TEST_F(RefMathWindow, VoltageCursorsOnAReferenceReadItAtItsChannelsScale)
{
    sweepAndStop(kIndex100ns);
    ui.ch2vdiv->setCurrentIndex(4); // 50mV: CH2's cursors read otherwise than CH1's
    control<QComboBox>(*w, "cmbRefSource")->setCurrentIndex(1);
    control<QPushButton>(*w, "cmdRefSave(1)")->click(); // REF1 from CH2
    ui.TabStrip3->setCurrentIndex(0);                   // the voltage cursors
    ui.combocursorselect->setCurrentText("CH1");
    const QString onCh1 = ui.lblC1->text();
    ui.combocursorselect->setCurrentText("CH2");
    const QString onCh2 = ui.lblC1->text();
    ASSERT_NE(onCh1, onCh2);

    ui.combocursorselect->setCurrentText("REF1");
    EXPECT_EQ(st->cursorChannel, 2);
    EXPECT_EQ(ui.lblC1->text(), onCh2);
    // The set-up file keeps the channel the reference came from.
    const QByteArray setup = w->frontPanel().setupText();
    EXPECT_TRUE(setup.contains("\ncursorselect\t 1 \r\n")) << setup.toStdString();

    // Saved anew from CH1, the cursors follow it.
    control<QComboBox>(*w, "cmbRefSource")->setCurrentIndex(0);
    control<QPushButton>(*w, "cmdRefSave(1)")->click();
    EXPECT_EQ(st->cursorChannel, 1);
    EXPECT_EQ(ui.lblC1->text(), onCh1);
}

TEST_F(RefMathWindow, ExportDataWritesTheMathTraceAsAFourthColumn)
{
    sweepAndStop(kIndex100ns);
    control<QCheckBox>(*w, "chkMath")->setChecked(true); // CH1-CH2 by default
    const QString file = appData.filePath("export.csv");
    host.queueFileName(file);
    w->ExportData_Click();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    qsizetype columns = -1;
    for (qsizetype k = 0; k < lines.size(); ++k)
        if (lines[k].startsWith("Time (s),")) columns = k;
    ASSERT_GE(columns, 0);
    EXPECT_EQ(lines[columns].trimmed(), "Time (s),CH1 (mV),CH2 (mV),MATH (mV)");
    EXPECT_TRUE(lines.contains("# MATH,CH1-CH2,0.2V\r"));
    for (int i : {1, 100, 640}) {
        const QList<QByteArray> row = lines[columns + i].trimmed().split(',');
        ASSERT_EQ(row.size(), 4) << i;
        EXPECT_DOUBLE_EQ(row[3].toDouble(), st->mvCH1[std::size_t(i)] - st->mvCH2[std::size_t(i)])
            << i;
    }
}

} // namespace
