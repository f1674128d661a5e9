// The linearity calibration's step in the main window's timer, on the simulated instrument's
// error bytes.
#include "MainWindowFixture.h"

#include "device/CommandSlots.h"

#include <QLineEdit>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

class LinearityStep : public MainWindowFixture {
protected:
    // As the calibration window starts a run: STOP, the command, the state word.
    void startRun()
    {
        // Error bytes come faster than the timer takes them: one per tick.
        config.linearityStepUs = 50000;
        startUp();
        w->cmdstop_Click();
        tick();
        std::int16_t tries = 3;
        ASSERT_TRUE(w->link().sendCommand(calDelayPsSlots(), tries, 100, " CALDELPS"));
        st->scopeState = "calibrationint";
        markWire();
    }
    // The size of the error an error byte reports, worked out from its two's complement value.
    static int errorOf(std::uint8_t e)
    {
        const int ps = e < 128 ? e : e - 256; // -128..127
        return (ps == 1 || ps == -1) ? 0 : ps < 0 ? -ps : ps;
    }
};

TEST_F(LinearityStep, CountsEveryErrorByteAndEndsStopped)
{
    startRun();
    tick();
    EXPECT_EQ(ui.textstatus->text(), "Calibrating 2500 of 10500 points");
    EXPECT_TRUE(st->linCalActive);
    EXPECT_EQ(st->linCalPoint, 2501);

    int errors = 0, largest = 0;
    for (int i = 0; i < 8000; ++i) {
        const int e = errorOf(sim::SimInstrument::linearityErrorByte(i));
        if (e > 0) ++errors;
        if (e > largest) largest = e;
    }
    ASSERT_GT(errors, 0); // the pattern has errors to count
    QString lastProgress;
    QObject::connect(ui.textstatus, &QLineEdit::textChanged, [&](const QString& text) {
        if (text.startsWith("Calibrating ")) lastProgress = text;
    });
    for (int t = 1; t < 8100 && st->scopeState == "calibrationint"; ++t) tick();
    EXPECT_EQ(lastProgress, "Calibrating 10499 of 10500 points");
    EXPECT_EQ(ui.textstatus->text(), "Calibration Completed");
    EXPECT_EQ(st->scopeState, "stoped");
    EXPECT_FALSE(st->linCalActive);
    EXPECT_EQ(st->linCalPoint, 10500);
    EXPECT_EQ(st->linCalErrors, errors);
    EXPECT_EQ(st->linCalMaxError, largest);
    EXPECT_TRUE(packetsSinceMark().empty()); // no acquisition packets during the run
}

TEST_F(LinearityStep, ATickWithoutAByteChangesNothing)
{
    startRun();
    sim->faults.failRead = true; // no error byte arrives at this tick
    tick();
    EXPECT_EQ(st->linCalPoint, 2500); // started, no point taken
    EXPECT_EQ(st->scopeState, "calibrationint");
    EXPECT_NE(ui.textstatus->text().left(11), "Calibrating");
}

} // namespace
