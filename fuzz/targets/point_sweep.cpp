// Fuzz target: the point-by-point sweep (frmMain::sdisplay1ghzt) of the slow time bases against
// replies from the input, on the shared main window. The input begins with the scene: a byte of
// flags (bit 0, 1: CH1, CH2 on, 2, 3: CH1, CH2 inverted, 4: the sweep as it stands drawn once
// at its end), the time base (one of the point-by-point ones), the channels' soft offsets
// (signed 16-bit) and the point (16-bit; 0 for none) at whose events STOP is pressed; the rest
// is the transport's script.
// The sweep's own drawing after every point is held back (the display is not ready, as before
// the start-up has finished): a whole picture per point would make an input of a few hundred
// points take a second. The picture of a partial sweep is still drawn by bit 4.
#include "FuzzCheck.h"
#include "FuzzWindow.h"
#include "panel/TimeBase.h"
#include "state/ScopeState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kamre;
    fuzz::FuzzWindow& f = fuzz::FuzzWindow::instance();
    frmMain& w = f.w;
    InstrumentState& st = f.st;

    fuzz::FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    f.setChannels(flags);
    constexpr std::size_t kPointSweepBases = 8; // the first entries of the table
    f.setTimeBase(in.choice(kPointSweepBases));
    f.takeSoftOffsets(in);
    const int stopAt = in.word();
    st.scopeState = scopestate::scope;
    st.dataValidCH1 = st.dataValidCH2 = false;

    int points = 0;
    f.host.onProcessEvents = [&] {
        if (++points == stopAt) w.cmdstop_Click();
    };
    st.displayReady = false;
    f.play(in, [&] {
        w.sdisplay1ghzt();
        st.displayReady = true;
        if (flags & 16) w.draw(255);
        // One event round per point, 640 points at most.
        FUZZ_CHECK(points <= 640);
        FUZZ_CHECK(st.scopeState ==
                   (stopAt >= 1 && points >= stopAt ? scopestate::stoped : scopestate::scope));
    });
    st.displayReady = true;
    return 0;
}
