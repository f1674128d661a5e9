// What the program runs without a window, on the simulated instrument and the test host's
// virtual clock: the session (link, engine, model) and the device connection, started up as a
// headless run starts. For tests and benchmarks that need no window.
#pragma once

#include "TestHost.h"
#include "device/Discovery.h"
#include "frontpanel/Session.h"
#include "sim/SimInstrument.h"
#include "state/InstrumentState.h"

namespace kamre::test {

struct SimSession {
    SimSession(TestHost& host, const sim::SimConfig& config)
        : host(host), sim(host, config), session(st, sim, host),
          connection(session.link(), devices, [] {})
    {}

    // The start-up as main runs it: the automatic file found, the instrument opened and its
    // link tested, every setting applied. False when it did not finish.
    bool startUp()
    {
        session.panel().findAutoSetupFile();
        return session.panel().openInstrument(connection) && session.panel().startUp();
    }
    // One tick of the engine, 100 ms after the previous one.
    void tick()
    {
        host.advanceMs(100);
        session.acquisition().tick();
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) tick();
    }

    TestHost& host;
    sim::SimInstrument sim;
    InstrumentState st;
    Session session;
    PlainDeviceList devices;
    DeviceConnection connection;
};

} // namespace kamre::test
