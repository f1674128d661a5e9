// Fuzz target: the block reader (frmMain::sdisplaych) of the fast time bases against replies
// from the input, on the shared main window. The input begins with the scene: a byte of flags
// (bit 0: channel 2 polled, 1, 2: CH1, CH2 on, 3, 4: CH1, CH2 inverted, 5: "Filter Avg.",
// 6: "Speed opt.", 7: the whole timer tick rather than the poll alone, so that the data are
// also measured and drawn), the time base (one of the block time bases), the channels' soft
// offsets (signed 16-bit; they come from the instrument's calibration) and the count of bytes
// the previous poll saw (16-bit); the rest is the transport's script.
#include "FuzzCheck.h"
#include "FuzzWindow.h"
#include "panel/TimeBase.h"
#include "state/ScopeState.h"

#include <QCheckBox>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kamre;
    fuzz::FuzzWindow& f = fuzz::FuzzWindow::instance();
    frmMain& w = f.w;
    InstrumentState& st = f.st;

    fuzz::FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const std::int16_t channel = (flags & 1) ? 2 : 1;
    f.setChannels(flags >> 1);
    // The block request's options, as the acquisition reads them.
    st.settings.filterAverage = flags & 32;
    st.settings.fastConversion = flags & 64;
    // The block time bases follow the point-by-point ones in the table.
    constexpr std::size_t kFirstBlock = 8;
    f.setTimeBase(kFirstBlock + in.choice(panel::kTimeBaseCount - kFirstBlock));
    f.takeSoftOffsets(in);
    st.rxPrevCount = in.word();
    st.scopeState = channel == 1 ? scopestate::scopech1f : scopestate::scopech2f;
    st.dataValidCH1 = st.dataValidCH2 = false;

    f.play(in, [&] {
        if (flags & 128)
            w.Timer1_Timer();
        else
            w.sdisplaych(channel);
        // The poll never leaves the block states, and the next block is always asked for.
        FUZZ_CHECK(st.scopeState == scopestate::scopech1f ||
                   st.scopeState == scopestate::scopech2f);
        FUZZ_CHECK(st.rxPrevCount >= 0);
    });
    return 0;
}
