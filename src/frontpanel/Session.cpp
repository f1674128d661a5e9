// The program's session: link, engine and model, and the end of a run.
#include "frontpanel/Session.h"

#include "state/InstrumentState.h"

namespace kamre {

Session::Session(InstrumentState& state, Transport& transport, Host& host)
    : st(state), m_host(host), m_link(transport, host, state), m_acq(state, m_link, host),
      m_panel(state, m_acq, host), m_spectrum(state, m_acq, m_panel),
      m_recorder(state, m_acq, m_panel)
{
    m_link.setAbandoned([this] { return m_closing || m_panel.endRequested(); });
    // An instrument unplugged while the program runs ends it at the next write; the set-up the
    // user made is saved first, as at every end (nothing of the user's exists before the
    // start-up has finished).
    m_link.setBeforeFatalEnd([this] {
        if (st.displayReady && !m_closing) m_panel.saveAutoSetupAtEnd();
    });
}

bool Session::close()
{
    if (m_closing) return false;
    m_closing = true;
    m_acq.shutDown();
    m_link.closeDevice();
    if (st.displayReady) m_panel.saveAutoSetupAtEnd();
    m_panel.releaseAutoSetupLock();
    return true;
}

} // namespace kamre
