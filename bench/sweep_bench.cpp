// Cost of a point-by-point sweep inside the real main window on the offscreen platform: per
// point the packet, the sample conversion, the single-point trace update, draw(255) and the
// window's event processing with its repaint. The simulated instrument answers at once, so
// only the program's own time is counted. Both channels on, persistence on with nine rows.
#include "host/QtHost.h"
#include "sim/SimInstrument.h"
#include "sim/SteadyClock.h"
#include "state/InstrumentState.h"
#include "state/ScopeState.h"
#include "windows/frmMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace kamre;

struct Window {
    QtHost host;
    sim::SteadyClock clock;
    std::unique_ptr<sim::SimInstrument> instrument;
    std::unique_ptr<InstrumentState> st = std::make_unique<InstrumentState>();
    std::unique_ptr<Session> session;
    std::unique_ptr<frmMain> w;

    Window(bool ch1, bool ch2, bool persist)
    {
        sim::SimConfig config;
        config.roundTripUs = 0; // an instrument that answers at once
        instrument = std::make_unique<sim::SimInstrument>(clock, config);
        session = std::make_unique<Session>(*st, *instrument, host);
        w = std::make_unique<frmMain>(*session);
        w->setRunTimer(false);
        w->show();
        w->Form_Load();
        st->persisttime = 9;
        w->calcPersistColors();
        w->findChild<QCheckBox*>(QStringLiteral("persist"))->setChecked(persist);
        w->findChild<QCheckBox*>(QStringLiteral("ch1enable"))->setChecked(ch1);
        w->findChild<QCheckBox*>(QStringLiteral("ch2enable"))->setChecked(ch2);
        // "500ns/div", the fastest of the point-by-point time bases.
        w->findChild<QComboBox*>(QStringLiteral("seltimediv"))
            ->setCurrentText(QStringLiteral("500ns/div"));
        for (int i = 0; i < 100 && st->scopeState != scopestate::scope; ++i) w->Timer1_Timer();
        // A few sweeps so that the history is full and the measurements have settled.
        for (int i = 0; i < 10; ++i) w->sdisplay1ghzt();
    }
};

void sweep(benchmark::State& state, bool ch1, bool ch2, bool persist)
{
    Window win(ch1, ch2, persist);
    if (win.st->scopeState != scopestate::scope) {
        state.SkipWithError("the window did not reach a point-by-point sweep");
        return;
    }
    for (auto _ : state) win.w->sdisplay1ghzt();
    // Seconds per point, shown as "per_point".
    state.counters["per_point"] = benchmark::Counter(
        640, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_sweepBothPersist(benchmark::State& state)
{
    sweep(state, true, true, true);
}
void BM_sweepBoth(benchmark::State& state)
{
    sweep(state, true, true, false);
}
void BM_sweepCH1(benchmark::State& state)
{
    sweep(state, true, false, false);
}

BENCHMARK(BM_sweepBothPersist)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sweepBoth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sweepCH1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A set-up of its own: the window neither reads nor leaves the user's.
    QTemporaryDir appData;
    qputenv("APPDATA", appData.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
