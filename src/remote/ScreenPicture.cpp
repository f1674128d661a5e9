// The headless screen picture and the picture's encoding.
#include "remote/ScreenPicture.h"

#include "display/ColorValue.h"
#include "frontpanel/RefMath.h"
#include "state/InstrumentState.h"

#include <QBuffer>
#include <QImageWriter>

namespace kamre::remote {

QImage HeadlessScreen::picture(const InstrumentState& st, const RefMath& traces)
{
    ScreenInputs in;
    in.ch1enable = st.settings.channel(1).enabled;
    in.ch2enable = st.settings.channel(2).enabled;
    in.eyeon = st.settings.dots;
    in.gridenable = st.settings.grid;
    in.trigsource = st.settings.triggerSource;
    // No annotation marks and no trace history: a picture of the stored sweep as it stands.
    in.annoTextCH1 = in.annoTextCH2 = QStringLiteral("--- ");
    in.currentPoint = 0;
    m_screen.colorupdate(st, in);
    m_screen.refreshCH1(st, 0);
    m_screen.refreshCH2(st, 0);
    m_screen.makegrid(st, in);
    m_screen.setOverlayTraces(
        overlayTraces(traces.traceLines(), [&traces](TraceId t) { return traces.color(t); }));
    QImage shown = m_screen.makePicture(m_screen.picW(), m_screen.picH(), {30, 20});
    shown.fill(toQRgb(st.colorbgnd));
    m_screen.draw(st, in, 255);
    m_screen.copyToPicture(shown, st);
    return shown;
}

QByteArray encodePicture(const QImage& picture, PictureFormat format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == PictureFormat::Png ? "PNG" : "BMP");
    if (!writer.write(picture)) return {};
    return bytes;
}

} // namespace kamre::remote
