// A main window on the offscreen platform, connected to the simulated instrument, on the
// test host's virtual clock. Tests press buttons, step the timer and read the wire.
#pragma once

#include "MainWindowControls.h"
#include "TestHost.h"
#include "WireMark.h"
#include "sim/SimInstrument.h"
#include "state/InstrumentState.h"
#include "windows/frmMain.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kamre::test {

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    // Creates the simulated instrument (if not yet) and the window, without starting it.
    void createWindow();
    // createWindow, then the window's start-up (Form_Load), without starting the real timer.
    void startUp();
    // One timer tick, 100 ms after the previous one.
    void tick();
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) tick();
    }
    // Ticks until the state word is `state` (at most `limit` ticks); true when reached.
    bool tickUntil(const QString& state, int limit = 50);
    // Valid packets the instrument took since the last mark.
    std::vector<std::array<std::uint8_t, 8>> packetsSinceMark() const
    {
        return m_mark.packets(*sim);
    }
    void markWire() { m_mark.set(*sim); }
    // Command codes of packetsSinceMark, in order.
    std::vector<int> commandsSinceMark() const { return m_mark.commands(*sim); }

    sim::SimConfig config;
    // The application-data folder: a fresh one for each test, where the start-up creates the
    // automatic set-up file.
    QTemporaryDir appData;
    TestHost host;
    std::unique_ptr<sim::SimInstrument> sim;
    std::unique_ptr<InstrumentState> st;
    std::unique_ptr<Session> session;
    std::unique_ptr<frmMain> w;
    // The window's controls, found by their names when the window is made.
    MainWindowControls ui;

private:
    WireMark m_mark;
};

} // namespace kamre::test
