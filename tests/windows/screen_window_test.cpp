// The window's screen during point-by-point sweeps on the simulated instrument: after every
// point its compDC and its picture hold exactly what the plain composition of the window's
// state gives, with persistence, dots, one or both channels, cursors, marks and settings
// changed in the middle of a sweep.
#include "MainWindowFixture.h"
#include "display/ColorValue.h"
#include "display/Composition.h"

#include <QCheckBox>
#include <QComboBox>

#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

constexpr int kIndex500ns = 7; // point by point

struct SweepCase {
    const char* name;
    bool ch1, ch2, persist, eyeon;
    std::int16_t cursorMode;
    bool marks;
    // Done in the middle of the second sweep, as a handler between two points would.
    std::function<void(frmMain&, InstrumentState&)> midSweep;
};

// A failure names its case.
void PrintTo(const SweepCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenWindow : public MainWindowFixture, public ::testing::WithParamInterface<SweepCase> {
protected:
    // The plain composition of the window's state and controls as they stand, on surfaces
    // of the test's own (made once: they are large).
    const QImage& plainComposition()
    {
        const Screen& screen = w->screen();
        if (plain.compDC.isNull()) plain = makeSurfaces(screen.picW(), screen.picH());
        plain.gridDC = screen.gridDC();
        for (int ch = 1; ch <= 2; ++ch) {
            QImage& t = plain.traceDC[std::size_t(ch - 1)];
            std::memcpy(t.bits(), screen.traceDC(ch).constBits(), std::size_t(t.sizeInBytes()));
        }
        composeScreen(*st, w->screenInputs(), DrawAll, screen.traces(), screen.drawingObjects(),
                      plain);
        return plain.compDC;
    }

    // Rows of the graticule area that differ between compDC, the picture and the plain
    // composition; counted once per row.
    int differingRows()
    {
        const QImage& plain = plainComposition();
        const QImage& comp = w->screen().compDC();
        const QImage& picture = ui.Picture1->image();
        int rows = 0;
        for (int y = 0; y < graticuleHeight; ++y) {
            const uchar* p = plain.constScanLine(y);
            const bool compSame = std::memcmp(comp.constScanLine(y), p, 4 * 704) == 0;
            const bool pictureSame =
                std::memcmp(picture.constScanLine(y + st->screenTop) + 4 * st->screenLeft, p,
                            4 * graticuleWidth) == 0;
            rows += !(compSame && pictureSame);
        }
        return rows;
    }

    Surfaces plain;
};

TEST_P(ScreenWindow, PictureIsThePlainCompositionAfterEveryPoint)
{
    const SweepCase& c = GetParam();
    startUp();
    ui.ch1enable->setChecked(c.ch1);
    ui.ch2enable->setChecked(c.ch2);
    ui.persist->setChecked(c.persist);
    ui.eyeon->setChecked(c.eyeon);
    st->persisttime = 9;
    w->calcPersistColors();
    st->cursorMode = c.cursorMode;
    st->intcr1vpos = 200;
    st->intcr2vpos = 330;
    st->intcr1hpos = 160;
    st->intcr2hpos = 480;
    if (c.marks) {
        ui.Check1->setChecked(true);
        ui.cmbMeas[0]->setCurrentIndex(3); // a level measurement: dotted lines
        ui.chkMeasAnno[0]->setChecked(true);
    }
    ui.seltimediv->setCurrentIndex(kIndex500ns);
    ASSERT_TRUE(tickUntil("scope"));

    int points = 0, failures = 0;
    host.onProcessEvents = [&] {
        // The previous point's draw is complete; check it, then maybe change a setting.
        ++points;
        if (points > 1 && failures < 5 && differingRows() != 0) {
            ++failures;
            ADD_FAILURE() << c.name << ": the picture differs at call " << points;
        }
        if (points == 640 + 300 && c.midSweep) c.midSweep(*w, *st);
    };
    tick(); // the first sweep; the next tick's redraw and sweep follow
    tick();
    host.onProcessEvents = nullptr;
    EXPECT_GE(points, 1280);
    EXPECT_EQ(differingRows(), 0);
}

const SweepCase sweepCases[] = {
    {"both channels, persistence", true, true, true, false, 0, false, nullptr},
    {"both channels, dots and persistence", true, true, true, true, 0, false, nullptr},
    {"CH1 with dotted cursors and marks", true, false, false, false, 5, true, nullptr},
    {"CH1 alone, vertical cursors, persistence", true, false, true, false, 3, false, nullptr},
    {"persistence switched off mid-sweep", true, true, true, false, 1, true,
     [](frmMain& w, InstrumentState&) {
         w.findChild<QCheckBox*>(QStringLiteral("persist"))->setChecked(false);
     }},
    {"new colours mid-sweep", true, true, true, false, 6, false,
     [](frmMain& w, InstrumentState& st) {
         st.colorch1 = colorValue(10, 200, 30);
         st.colorbgnd = colorValue(40, 0, 60);
         w.colorupdate();
         w.draw(DrawAll);
     }},
    // Something else paints into the picture between two points: the next point's draw
    // brings all of it back, not only the columns that point changed.
    {"picture painted over mid-sweep", true, true, true, false, 0, false,
     [](frmMain& w, InstrumentState&) {
         w.findChild<ScreenPicture*>(QStringLiteral("Picture1"))->image().fill(Qt::magenta);
     }},
    {"cursor and trigger level moved mid-sweep", true, true, false, true, 2, false,
     [](frmMain& w, InstrumentState& st) {
         st.intcr2vpos = 90;
         st.trigpos1 = 2300;
         w.draw(DrawAll);
     }},
};

INSTANTIATE_TEST_SUITE_P(Sweeps, ScreenWindow, ::testing::ValuesIn(sweepCases),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

} // namespace
