// Main window test fixture.
#include "MainWindowFixture.h"

namespace kamre::test {

// Builds the window on a simulated instrument and drives it by hand: each tick moves the virtual
// clock, then calls the timer handler directly. The noise is zeroed here, and a test may still
// change the configuration until the instrument is created.
MainWindowFixture::MainWindowFixture()
{
    config.noiseMv = 0.0;
    host.setEnvironment(QStringLiteral("APPDATA"), appData.path());
}

MainWindowFixture::~MainWindowFixture()
{
    w.reset();
    session.reset();
}

void MainWindowFixture::createWindow()
{
    if (!sim) sim = std::make_unique<sim::SimInstrument>(host, config);
    st = std::make_unique<InstrumentState>();
    w.reset();
    session = std::make_unique<Session>(*st, *sim, host);
    w = std::make_unique<frmMain>(*session);
    ui = MainWindowControls::of(*w);
    w->setRunTimer(false);
}

void MainWindowFixture::startUp()
{
    if (!w) createWindow();
    w->Form_Load();
    markWire();
}

void MainWindowFixture::tick()
{
    host.advanceMs(100);
    w->Timer1_Timer();
}

bool MainWindowFixture::tickUntil(const QString& state, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (st->scopeState == state) return true;
        tick();
    }
    return st->scopeState == state;
}

} // namespace kamre::test
