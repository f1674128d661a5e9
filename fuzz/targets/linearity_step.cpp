// Fuzz target: the linearity calibration's timer step (frmMain::caldelaypstint) against error
// bytes from the input, on the shared main window, step after step until the run completes or
// the script is used up. The input begins with where the run stands: a flag (a run already
// going, else one that starts) and, for a run going, its point (16-bit, taken into
// 2500..10500); the rest is the transport's script.
#include "FuzzCheck.h"
#include "FuzzWindow.h"
#include "calibration/LinearityRun.h"
#include "state/ScopeState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kamre;
    fuzz::FuzzWindow& f = fuzz::FuzzWindow::instance();
    InstrumentState& st = f.st;

    fuzz::FuzzInput in(data, size);
    st.linCalActive = in.flag();
    const std::uint16_t point = in.word();
    if (st.linCalActive) {
        startLinearityRun(st);
        st.linCalPoint = static_cast<std::int16_t>(
            kLinCalFirstPoint + point % (kLinCalEndPoint - kLinCalFirstPoint + 1));
    }
    st.scopeState = scopestate::calibrationint;

    f.play(in, [&] {
        const std::int64_t limit = 2 * std::int64_t(kLinCalEndPoint - kLinCalFirstPoint);
        for (std::int64_t step = 0; step < limit && !in.empty(); ++step) {
            const std::int16_t before = st.linCalActive ? st.linCalPoint : kLinCalFirstPoint;
            f.w.caldelaypstint();
            // The point goes on by at most one per step and never passes the end, where the
            // run stops.
            FUZZ_CHECK(st.linCalPoint >= before && st.linCalPoint <= before + 1);
            FUZZ_CHECK(st.linCalPoint <= kLinCalEndPoint);
            FUZZ_CHECK(st.linCalErrors <= st.linCalPoint - kLinCalFirstPoint);
            FUZZ_CHECK(st.linCalMaxError >= 0 && st.linCalMaxError <= 128);
            if (st.linCalPoint == kLinCalEndPoint) {
                FUZZ_CHECK(!st.linCalActive && st.scopeState == scopestate::stoped);
                break;
            }
            FUZZ_CHECK(st.scopeState == scopestate::calibrationint);
        }
    });
    return 0;
}
