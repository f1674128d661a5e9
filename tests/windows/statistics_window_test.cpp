// The statistics view and the measurement log on the simulated instrument: the view's values in
// the panel's format against a plain reference collected from the analyses, its reset and a
// slot's new kind; the log's rows read back to the values the panel shows; a log that cannot be
// written stops with a message while the acquisition goes on.
#include "MainWindowFixture.h"

#include "panel/EngFormat.h"
#include "state/MeasurementState.h"
#include "windows/frmStatistics.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <vector>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

// A value as the panel writes it, without the panel's trailing blank.
QString shown(double value, const char* unit)
{
    return EngFormat::of(QLocale::system())(value, 4, QLatin1String(unit));
}

class StatisticsWindow : public MainWindowFixture {
protected:
    // Slot 1 Vpp, slot 2 empty, slot 3 Frequency, the panel shown; both channels on at the
    // start's 20 ns/div, so that their blocks alternate.
    void SetUp() override
    {
        startUp();
        ui.cmbMeas[0]->setCurrentIndex(3);
        ui.cmbMeas[2]->setCurrentIndex(9);
        ui.Check1->setChecked(true);
        // The reference: CH1's results as the analysis after each whole block of CH1 left them
        // in its record.
        QObject::connect(&w->acquisition(), &Acquisition::dataComplete,
                         [this](int ch) { fresh[std::size_t(ch - 1)] = true; });
        QObject::connect(&w->acquisition(), &Acquisition::analysed, [this] {
            if (fresh[0]) {
                const MeasRecord& r = st->measRec[measCH1];
                const MeasTextRecord& t = st->measText[measCH1];
                if (!t[MeasPeakToPeak].isEmpty() && t[MeasPeakToPeak] != "---")
                    vpp.push_back(r[MeasPeakToPeak] / 1000);
                if (!t[MeasFrequency].isEmpty() && t[MeasFrequency] != "---")
                    frequency.push_back(st->ptsPerSecond / (r[MeasPulsePos] + r[MeasPulseNeg]));
            }
            fresh = {};
        });
    }
    QPushButton* statisticsButton() { return w->findChild<QPushButton*>("cmdStatistics"); }
    QTableWidget* table()
    {
        return w->statisticsWindow()
                   ? w->statisticsWindow()->findChild<QTableWidget*>("grdStatistics")
                   : nullptr;
    }
    QString cell(int row, int column)
    {
        const QTableWidgetItem* i = table()->item(row, column);
        return i ? i->text() : QStringLiteral("(none)");
    }
    QString panelText(const char* name, int row)
    {
        const auto* l = w->findChild<QLabel*>(QStringLiteral("%1(%2)").arg(name).arg(row));
        return l ? l->text().trimmed() : QStringLiteral("(none)");
    }

    std::array<bool, 2> fresh{};
    std::vector<double> vpp, frequency;
};

// Columns of the view.
enum { Measurement, Trace, Current, Mean, Min, Max, Deviation, Count };

TEST_F(StatisticsWindow, ShowsEachSlotAndChannelInThePanelsFormat)
{
    ticks(40);
    ASSERT_GT(vpp.size(), 3u);
    ASSERT_GT(frequency.size(), 3u);
    ASSERT_NE(statisticsButton(), nullptr);
    statisticsButton()->click();
    ASSERT_NE(table(), nullptr);
    EXPECT_TRUE(w->statisticsWindow()->isVisible());
    ASSERT_EQ(table()->rowCount(), 6); // three slots, two channels

    // Slot 1, CH1: the current value as the panel shows it, the rest from the reference.
    const double mean = std::accumulate(vpp.begin(), vpp.end(), 0.0) / double(vpp.size());
    double ss = 0;
    for (double x : vpp) ss += (x - mean) * (x - mean);
    EXPECT_EQ(cell(0, Measurement), "Vpp");
    EXPECT_EQ(cell(0, Trace), "CH1");
    EXPECT_EQ(cell(0, Current), panelText("txtMeasCH1", 0));
    EXPECT_EQ(cell(0, Mean), shown(mean, "V"));
    EXPECT_EQ(cell(0, Min), shown(*std::min_element(vpp.begin(), vpp.end()), "V"));
    EXPECT_EQ(cell(0, Max), shown(*std::max_element(vpp.begin(), vpp.end()), "V"));
    EXPECT_EQ(cell(0, Deviation), shown(std::sqrt(ss / double(vpp.size() - 1)), "V"));
    EXPECT_EQ(cell(0, Count), QString::number(vpp.size()));
    EXPECT_EQ(cell(1, Trace), "CH2");
    EXPECT_EQ(cell(1, Current), panelText("txtMeasCH2", 0));
    // Slot 2 is empty; slot 3 shows in the panel's second row.
    for (int row : {2, 3})
        for (int c : {Measurement, Current, Mean, Min, Max, Deviation})
            EXPECT_EQ(cell(row, c), "---");
    EXPECT_EQ(cell(4, Measurement), "Frequency");
    EXPECT_EQ(cell(4, Current), panelText("txtMeasCH1", 1));
    const double fMean =
        std::accumulate(frequency.begin(), frequency.end(), 0.0) / double(frequency.size());
    EXPECT_EQ(cell(4, Mean), shown(fMean, "Hz"));
    EXPECT_TRUE(cell(4, Mean).endsWith("MHz")) << cell(4, Mean).toStdString();

    // The button starts everything again: nothing measured yet.
    w->statisticsWindow()->findChild<QPushButton*>("cmdResetStatistics")->click();
    EXPECT_EQ(cell(0, Mean), "---");
    EXPECT_EQ(cell(0, Current), "---");
    EXPECT_EQ(cell(0, Count), "0");
    ticks(4);
    EXPECT_NE(cell(0, Count), "0");
    EXPECT_NE(cell(4, Count), "0");

    // Slot 1 changes to VMax: its row starts again at once; slot 3's counts go on.
    const QString frequencyCount = cell(4, Count);
    ui.cmbMeas[0]->setCurrentIndex(1);
    EXPECT_EQ(cell(0, Measurement), "VMax");
    EXPECT_EQ(cell(0, Count), "0");
    EXPECT_EQ(cell(4, Count), frequencyCount);
}

TEST_F(StatisticsWindow, OpensBesideTheMainWindowNotOverTheScreen)
{
    w->show();
    ticks(2);
    statisticsButton()->click();
    frmStatistics* view = w->statisticsWindow();
    ASSERT_NE(view, nullptr);
    const QRect screen(ui.Picture1->mapToGlobal(QPoint(0, 0)), ui.Picture1->size());
    EXPECT_FALSE(view->frameGeometry().intersects(screen))
        << "view " << view->frameGeometry().x() << "," << view->frameGeometry().y();
    // Opened again, the same window comes up.
    statisticsButton()->click();
    EXPECT_EQ(w->statisticsWindow(), view);
    EXPECT_EQ(statisticsButton()->shortcut(), QKeySequence("Ctrl+T"));
}

TEST(StatisticsPlacement, BesideTheMainWindowOrInACornerClearOfTheScreen)
{
    const QRect main(0, 0, 1291, 685);
    const QRect picture(4, 41, 704, 576);
    const struct {
        const char* name;
        QSize size;
        QRect room;
        QRect keepClear;
        QPoint at;
    } cases[] = {
        {"room on the right", {300, 200}, {0, 0, 1920, 1080}, picture, {1291, 0}},
        {"room below only", {540, 210}, {0, 0, 1366, 1080}, picture, {0, 685}},
        // Neither fits: the bottom right corner of the desktop, over the controls.
        {"a corner of a small desktop", {540, 210}, {0, 0, 1366, 768}, picture, {826, 558}},
        {"a corner that would cover the screen",
         {540, 210},
         {0, 0, 1366, 768},
         {0, 0, 1366, 768},
         {1291, 0}},
        {"no desktop known", {540, 210}, {}, picture, {1291, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeBeside(main, c.size, c.room, c.keepClear), c.at) << c.name;
}

class LogWindow : public StatisticsWindow {
protected:
    QAction* action(const char* name) { return w->findChild<QAction*>(name); }
    QTemporaryDir dir;
};

// A cell back as a number; NaN for an empty one.
double number(const QByteArray& cell)
{
    if (cell.isEmpty()) return std::nan("");
    double v = 0;
    const auto r = std::from_chars(cell.constData(), cell.constData() + cell.size(), v);
    EXPECT_TRUE(r.ec == std::errc{} && r.ptr == cell.constData() + cell.size()) << cell.data();
    return v;
}

// A logged cell as the panel would write it: an empty cell is a result the panel shows as "---".
QString asShown(const QByteArray& cell, const char* unit)
{
    return cell.isEmpty() ? QStringLiteral("---") : shown(number(cell), unit);
}

TEST_F(LogWindow, TheRowsReadBackToTheValuesShown)
{
    ticks(10);
    const QString path = dir.filePath("bench.csv");
    host.queueFileName(path);
    ASSERT_NE(action("mnuLogMeasurements"), nullptr);
    EXPECT_EQ(action("mnuLogMeasurements")->text(), "Log Measurements...");
    EXPECT_FALSE(action("mnuStopLogging")->isEnabled());
    action("mnuLogMeasurements")->trigger();
    // A dialog that takes an existing file (to add to) as well as a new name.
    ASSERT_FALSE(host.dialogs().empty());
    EXPECT_EQ(host.dialogs().back().kind, test::DialogKind::OpenOrNew);
    EXPECT_EQ(host.dialogs().back().caption, "Log Measurements");
    EXPECT_FALSE(action("mnuLogMeasurements")->isEnabled());
    EXPECT_TRUE(action("mnuStopLogging")->isEnabled());
    ticks(12);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_TRUE(lines.back().isEmpty()) << "every line ends";
    const QByteArray header = lines.front().trimmed();
    EXPECT_EQ(header, "Time,Elapsed (s),Time base (s/div),CH1 Vpp (V),CH2 Vpp (V),"
                      "CH1 Frequency (Hz),CH2 Frequency (Hz)");
    const int rows = int(lines.size()) - 2;
    ASSERT_GT(rows, 5);
    // The title says so.
    EXPECT_TRUE(
        w->windowTitle().endsWith(QStringLiteral("logging to bench.csv, %1 rows").arg(rows)))
        << w->windowTitle().toStdString();

    double elapsed = -1;
    for (int i = 1; i <= rows; ++i) {
        const QList<QByteArray> cells = lines[i].trimmed().split(',');
        ASSERT_EQ(cells.size(), 7) << lines[i].data();
        EXPECT_TRUE(cells[0].startsWith("2026-12-18 10:0")) << cells[0].data();
        EXPECT_EQ(cells[0].size(), 23) << "milliseconds: " << cells[0].data();
        EXPECT_GT(number(cells[1]), elapsed);
        elapsed = number(cells[1]);
        EXPECT_EQ(number(cells[2]), 2e-8); // 20 ns/div
    }
    // The last row holds what the panel shows now, each value in the panel's format giving the
    // panel's text.
    const QList<QByteArray> last = lines[rows].trimmed().split(',');
    EXPECT_EQ(asShown(last[3], "V"), panelText("txtMeasCH1", 0));
    EXPECT_EQ(asShown(last[4], "V"), panelText("txtMeasCH2", 0));
    EXPECT_EQ(asShown(last[5], "Hz"), panelText("txtMeasCH1", 1));
    EXPECT_EQ(asShown(last[6], "Hz"), panelText("txtMeasCH2", 1));
    EXPECT_FALSE(last[3].isEmpty());
    EXPECT_FALSE(last[5].isEmpty());

    action("mnuStopLogging")->trigger();
    EXPECT_FALSE(w->windowTitle().contains("logging"));
    EXPECT_TRUE(action("mnuLogMeasurements")->isEnabled());
    const qint64 size = QFile(path).size();
    ticks(5);
    EXPECT_EQ(QFile(path).size(), size) << "nothing after Stop Logging";
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(LogWindow, AFullDiskStopsTheLogWithAMessageAndTheAcquisitionGoesOn)
{
    if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ticks(5);
    host.queueFileName(QStringLiteral("/dev/full"));
    action("mnuLogMeasurements")->trigger();
    ticks(3);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(host.messages()[0].text.startsWith("Logging stopped: the measurements could not "
                                                   "be written to /dev/full"))
        << host.messages()[0].text.toStdString();
    EXPECT_FALSE(w->windowTitle().contains("logging"));
    EXPECT_TRUE(action("mnuLogMeasurements")->isEnabled());
    EXPECT_FALSE(action("mnuStopLogging")->isEnabled());

    // The acquisition and the statistics go on; no second message.
    const std::size_t before = vpp.size();
    ticks(10);
    EXPECT_GT(vpp.size(), before + 3);
    EXPECT_EQ(w->frontPanel().state().dataValidCH1, true);
    EXPECT_EQ(session->recorder().statistics().at(TraceId::CH1, MeasureKind::Vpp).count(),
              vpp.size());
    EXPECT_EQ(host.messages().size(), 1u);
}

} // namespace
