// The main window the window-based fuzz targets share: built once per process on the offscreen
// platform, started on the simulated instrument with the test host's virtual clock, then
// connected to a scripted transport for each input.
#pragma once

#include "FuzzTransport.h"
#include "TestHost.h"
#include "sim/SimInstrument.h"
#include "state/InstrumentState.h"
#include "windows/frmMain.h"

#include <QDir>

class QCheckBox;

namespace kamre::fuzz {

// The application object every fuzz target needs for its widgets (offscreen unless the
// environment names another platform).
void ensureApplication();

class FuzzWindow {
public:
    // The one window of the process, started up on first use.
    static FuzzWindow& instance();

    // Runs one input's work on the simulated instrument: a failed write (which ends the
    // program) ends the work; afterwards the link's device is the one the start-up opened and
    // the messages shown do not pile up.
    template <typename Work> void run(Work work)
    {
        try {
            work();
        } catch (const test::ProgramEnded&) {
        }
        afterInput();
    }
    // The same with the transport playing script.
    template <typename Work> void play(FuzzInput& script, Work work)
    {
        transport.play(script);
        run(work);
        transport.stop();
    }

    // Ticks or unticks a box as a program would, without its handler.
    static void setBox(QCheckBox* box, bool on);
    // The channels' boxes from four bits: CH1 on, CH2 on, CH1 inverted, CH2 inverted.
    void setChannels(unsigned bits);
    // The channels' soft offsets (signed 16-bit numbers; the instrument's calibration holds
    // them) from the input.
    void takeSoftOffsets(FuzzInput& in);
    // Sets the time base's numbers, as its selection does, to the table's entry `index`.
    void setTimeBase(std::size_t index);

    QDir appData; // a fresh folder of this process
    test::TestHost host;
    sim::SimInstrument sim;
    FuzzTransport transport;
    InstrumentState st;
    Session session;
    frmMain w;

private:
    explicit FuzzWindow(const QString& appDataFolder);
    void afterInput();

    DeviceHandle m_device = nullptr;
};

} // namespace kamre::fuzz
