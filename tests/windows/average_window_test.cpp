// Averaging over sweeps in the main window on the simulated instrument: ticking "Average" makes
// the noise of the CH1 trace fall, the count reached shows below the graticule and goes into
// the snapshot, and the controls follow the model.
#include "MainWindowFixture.h"
#include "display/ColorValue.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/Session.h"
#include "windows/frmcalibration.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

using namespace kamre;

namespace {

constexpr double kAmplitudeMv = 300.0;
constexpr double kPeriodPs = 200000.0;
constexpr double kStepPs = 1562.0; // 100ns/div: one instrument sample per screen point

double sine(double tPs)
{
    return kAmplitudeMv * std::sin(2.0 * std::numbers::pi * tPs / kPeriodPs);
}

class AverageWindow : public test::MainWindowFixture {
protected:
    AverageWindow()
    {
        config.ch1 = sine;
        config.noiseMv = 20.0;
    }
    template <typename W> W* control(const char* name)
    {
        auto* c = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Rms distance in rows of the drawn CH1 trace (points 1..639) from the rows of the
    // noiseless sine; point k of a block is sampled (k - 1) steps after the trigger.
    double traceDeviationRows() const
    {
        const Trace& trace = w->screen().traces().traceCH1();
        double ss = 0.0;
        for (int k = 1; k <= 639; ++k) {
            const double code = 2048.0 + sine((k - 1) * kStepPs) / st->rangeFactorCH1;
            const double row = 256.0 + (st->centerCodeCH1 - code) * st->pxPerCodeCH1;
            const double d = trace[std::size_t(k)].y - row;
            ss += d * d;
        }
        return std::sqrt(ss / 639.0);
    }
    int current() { return session->panel().averageCurrent(); }
};

TEST_F(AverageWindow, TickingAverageMakesTheNoiseOfTheTraceFall)
{
    startUp();
    auto* box = control<QCheckBox>("chkAverage");
    auto* count = control<QComboBox>("cmbAvgCount");
    auto* caption = control<QLabel>("lblAvgCount");
    ASSERT_TRUE(box && count && caption);
    EXPECT_FALSE(box->isChecked()); // off at the first start
    EXPECT_FALSE(caption->isVisible());

    ui.ch2enable->setChecked(false);
    ui.seltimediv->setCurrentIndex(ui.seltimediv->findText("100ns/div"));
    for (int i = 0; i < 50 && !st->dataValidCH1; ++i) tick();
    ASSERT_TRUE(st->dataValidCH1);
    ticks(2);
    const double single = traceDeviationRows();
    // 20 mV of noise at 0.32 rows per mV.
    EXPECT_GT(single, 4.0);

    count->setCurrentIndex(count->findText("16"));
    box->setChecked(true);
    EXPECT_EQ(session->panel().averageCount(), 16);
    EXPECT_TRUE(session->panel().averageOn());
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), "Avg 0/16");
    for (int i = 0; i < 200 && current() < 16; ++i) tick();
    ASSERT_EQ(current(), 16);
    ticks(2);
    EXPECT_EQ(caption->text(), "Avg 16/16");
    const double averaged = traceDeviationRows();
    EXPECT_LE(averaged, single / (std::sqrt(16.0) / 2.0))
        << "single " << single << " averaged " << averaged;

    // A change that makes the sweeps meaningless shows 0 at once; moving the trace does not.
    const QString before = caption->text();
    ui.seltimediv->setCurrentIndex(ui.seltimediv->findText("200ns/div"));
    EXPECT_EQ(caption->text(), "Avg 0/16");
    for (int i = 0; i < 50 && current() < 3; ++i) tick();
    ASSERT_GE(current(), 3);
    const QString reached = caption->text();
    session->panel().setChannelPosition(1, 600);
    EXPECT_EQ(caption->text(), reached);
    EXPECT_NE(reached, before);

    box->setChecked(false);
    EXPECT_FALSE(caption->isVisible());
    EXPECT_FALSE(st->average.on);
}

// Writing the calibration words from the calibration window starts the average again.
TEST_F(AverageWindow, ACalibrationWriteStartsTheAverageAgain)
{
    startUp();
    control<QCheckBox>("chkAverage")->setChecked(true);
    for (int i = 0; i < 100 && current() < 3; ++i) tick();
    ASSERT_GE(current(), 3);
    ui.mnuEditCalibration->trigger();
    frmcalibration* cal = w->calibrationWindow();
    ASSERT_NE(cal, nullptr);
    const int before = current();
    ASSERT_GE(before, 3); // reading the record keeps it
    cal->cmdwritecal->click();
    ASSERT_EQ(cal->calstatus->text(), "Write complete");
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(control<QLabel>("lblAvgCount")->text(), "Avg 0/16");
}

// The caption is part of the screen picture, and so of what a snapshot saves.
TEST_F(AverageWindow, TheCountReachedIsInTheSnapshot)
{
    startUp();
    QTemporaryDir dir;
    st->snapshotpath = dir.path();
    const QRect where(172, 535, 84, 20);
    auto inkIn = [&](const QImage& picture) {
        const QRgb background = toQRgb(st->colorbgnd);
        int ink = 0;
        for (int y = where.top(); y <= where.bottom(); ++y)
            for (int x = where.left(); x <= where.right(); ++x)
                ink += picture.pixel(x, y) != background;
        return ink;
    };
    ui.Command1->click();
    EXPECT_EQ(inkIn(w->snapshotPicture()), 0);
    control<QCheckBox>("chkAverage")->setChecked(true);
    ui.Command1->click();
    EXPECT_GT(inkIn(w->snapshotPicture()), 20);
}

// The controls show what the model holds, however it was changed (a remote client, the
// per-user file at the start).
TEST_F(AverageWindow, TheControlsFollowTheModel)
{
    startUp();
    FrontPanel& panel = session->panel();
    panel.setAverageCount(128);
    panel.setAverageMode(AverageMode::Exponential);
    panel.setAverage(true);
    EXPECT_TRUE(control<QCheckBox>("chkAverage")->isChecked());
    EXPECT_EQ(control<QComboBox>("cmbAvgCount")->currentText(), "128");
    EXPECT_EQ(control<QComboBox>("cmbAvgMode")->currentText(), "Exponential");
    EXPECT_EQ(control<QLabel>("lblAvgCount")->text(), "Avg 0/128");
    control<QComboBox>("cmbAvgMode")->setCurrentIndex(0);
    EXPECT_EQ(panel.averageMode(), AverageMode::Running);
}

} // namespace
