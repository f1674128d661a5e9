// What the program runs apart from its windows: the link to the instrument, the acquisition
// engine and the front-panel model, made once over the state, the transport and the host that
// main chose. A window, a remote client or a script drives the instrument through it.
#pragma once

#include "acquisition/Acquisition.h"
#include "device/DeviceLink.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/SpectrumModel.h"
#include "frontpanel/MeasurementRecorder.h"

namespace kamre {

class Host;
class Transport;
struct InstrumentState;

class Session {
public:
    Session(InstrumentState& state, Transport& transport, Host& host);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    InstrumentState& state() { return st; }
    Host& host() { return m_host; }
    DeviceLink& link() { return m_link; }
    Acquisition& acquisition() { return m_acq; }
    FrontPanel& panel() { return m_panel; }
    // The spectra of the traces, for the spectrum view and the remote control.
    SpectrumModel& spectrum() { return m_spectrum; }
    // The statistics of the measured results (and the signal of each analysis counted).
    MeasurementRecorder& recorder() { return m_recorder; }

    // The end of the run: no acquisition step after it, the device closed, and the automatic
    // set-up file written when the start-up had applied it (before that the file on disk is the
    // better one) and no other program holds it. False when the end was under way already.
    bool close();
    bool closing() const { return m_closing; }

private:
    InstrumentState& st;
    Host& m_host;
    DeviceLink m_link;
    Acquisition m_acq;
    FrontPanel m_panel;
    SpectrumModel m_spectrum;
    MeasurementRecorder m_recorder;
    bool m_closing = false;
};

} // namespace kamre
