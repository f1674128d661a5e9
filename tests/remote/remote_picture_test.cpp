// :DISPlay:DATA? without a window: the screen picture as a PNG or bitmap block whose pixels show
// the stored sweep where the screen draws it.
#include "RemoteSession.h"
#include "SimSession.h"
#include "TestHost.h"
#include "display/ColorValue.h"
#include "display/TraceBuffers.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/RefMath.h"
#include "frontpanel/Session.h"
#include "remote/RemoteControl.h"
#include "sim/SimInstrument.h"
#include "state/InstrumentState.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace kamre;
using kamre::remote::RemoteControl;
using kamre::test::TestHost;

namespace {

class RemotePicture : public ::testing::Test, protected test::RemoteSession {
protected:
    QByteArray askBytes(const char* line) { return remote->handleLine(1, QByteArrayView(line)); }

    // The bytes of the definite-length block that is the whole answer; empty if it is not one.
    static QByteArray blockBytes(const QByteArray& answer)
    {
        if (answer.size() < 3 || answer[0] != '#' || !answer.endsWith('\n')) return {};
        const int digits = answer[1] - '0';
        if (digits < 1 || digits > 9) return {};
        const qsizetype length = answer.mid(2, digits).toLongLong();
        if (answer.size() != 2 + digits + length + 1) return {};
        return answer.mid(2 + digits, length);
    }

    // Pixels of the picture's graticule area in a colour.
    static int countColour(const QImage& image, std::uint32_t colour)
    {
        int n = 0;
        for (int y = 20; y < 20 + 513; ++y)
            for (int x = 30; x < 30 + 641; ++x)
                if ((image.pixel(x, y) & 0xFFFFFFu) == (toQRgb(colour) & 0xFFFFFFu)) ++n;
        return n;
    }

    InstrumentState& st = run.st;
};

TEST_F(RemotePicture, APngAndABitmapOfTheSameSweepShowTheTraceWhereTheScreenDrawsIt)
{
    askBytes(":TIM:SCAL 100ns;:CHAN2:DISP OFF");
    run.ticks(30);
    ASSERT_TRUE(st.dataValidCH1);
    ASSERT_NE(st.colorch1, st.colorbgnd);

    const QByteArray png = blockBytes(askBytes(":DISPlay:DATA? PNG"));
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage fromPng = QImage::fromData(png, "PNG");
    ASSERT_EQ(fromPng.size(), QSize(704, 576));
    const QByteArray bmp = blockBytes(askBytes(":DISP:DATA? BMP"));
    ASSERT_TRUE(bmp.startsWith("BM"));
    const QImage fromBmp = QImage::fromData(bmp, "BMP");
    ASSERT_EQ(fromBmp.size(), QSize(704, 576));
    EXPECT_EQ(fromBmp.convertToFormat(QImage::Format_RGB32),
              fromPng.convertToFormat(QImage::Format_RGB32));
    // PNG is what a query without a format gives.
    EXPECT_EQ(blockBytes(askBytes(":DISP:DATA?")), png);

    // The CH1 trace passes through the row of each point's sample; CH2 is off.
    for (int i = 10; i < 630; i += 37) {
        const TracePoint p = tracePoint(st, 1, i);
        EXPECT_EQ(fromPng.pixel(30 + p.x, 20 + p.y) & 0xFFFFFFu, toQRgb(st.colorch1) & 0xFFFFFFu)
            << "point " << i;
    }
    EXPECT_GT(countColour(fromPng, st.colorch1), 600);
    EXPECT_EQ(countColour(fromPng, st.colorch2), 0);
    // Outside the graticule lies the background.
    EXPECT_EQ(fromPng.pixel(5, 5) & 0xFFFFFFu, toQRgb(st.colorbgnd) & 0xFFFFFFu);
}

// The math trace and a reference that are shown are in the picture, in their own colours.
TEST_F(RemotePicture, TheMathTraceAndAReferenceShownAreInThePicture)
{
    askBytes(":TIM:SCAL 100ns");
    run.ticks(30);
    askBytes(":STOP");
    run.ticks(2);
    const RefMath& traces = run.session.panel().refMath();
    const std::uint32_t math = traces.color(TraceId::MATH), ref = traces.color(TraceId::REF1);
    ASSERT_NE(math, ref);
    const auto picture = [&] {
        return QImage::fromData(blockBytes(askBytes(":DISP:DATA?")), "PNG");
    };
    const QImage before = picture();
    EXPECT_EQ(countColour(before, math), 0);
    EXPECT_EQ(countColour(before, ref), 0);

    // -CH2 at 0.5 V/div lies apart from both channels; REF1 is CH1 as saved.
    askBytes(":MATH:OPER NEG2;:MATH:SCAL 0.5;:MATH:DISP ON;:REF1:SAVE CHAN1");
    const QImage after = picture();
    EXPECT_GT(countColour(after, math), 300);
    EXPECT_GT(countColour(after, ref), 300);
    askBytes(":MATH:DISP OFF;:REF1:DISP OFF");
    EXPECT_EQ(countColour(picture(), math), 0);
    EXPECT_EQ(askBytes(":SYST:ERR?"), "0,\"No error\"\n");
}

TEST_F(RemotePicture, AnUnknownFormatIsAnError)
{
    EXPECT_EQ(askBytes(":DISP:DATA? JPG"), "");
    EXPECT_EQ(askBytes(":SYST:ERR?"), "-224,\"Illegal parameter value\"\n");
    EXPECT_EQ(askBytes(":DISP:DATA? PNG,BMP"), "");
    EXPECT_EQ(askBytes(":SYST:ERR?"), "-108,\"Parameter not allowed\"\n");
    EXPECT_EQ(askBytes(":DISP:DATA PNG"), "");
    EXPECT_NE(askBytes(":SYST:ERR?"), "0,\"No error\"\n");
}

} // namespace
