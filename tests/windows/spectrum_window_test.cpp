// View > Spectrum on the simulated instrument: one window, not modal, its peak marker on the
// built-in 10 MHz sine, the cursor reading, the source and window function choices, and no
// work while it is hidden.
#include "MainWindowFixture.h"

#include "display/ColorValue.h"
#include "frontpanel/Session.h"
#include "frontpanel/SpectrumModel.h"
#include "windows/SpectrumPlot.h"
#include "windows/frmSpectrum.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

constexpr int k100nsPerDiv = 9; // 640 points of 1.5625 ns: 1 MHz bins to 320 MHz

class SpectrumWindow_ : public MainWindowFixture {
protected:
    void SetUp() override
    {
        startUp();
        ui.seltimediv->setCurrentIndex(k100nsPerDiv);
        ASSERT_EQ(ui.seltimediv->currentText(), "100ns/div");
        for (int i = 0; i < 60 && !st->dataValidCH1; ++i) tick();
        ASSERT_TRUE(st->dataValidCH1);
    }
    frmSpectrum* open()
    {
        QAction* item = w->findChild<QAction*>(QStringLiteral("mnuSpectrum"));
        EXPECT_NE(item, nullptr);
        if (item) item->trigger();
        return w->spectrumWindow();
    }
    static void moveMouse(QWidget* on, QPointF at)
    {
        QMouseEvent e(QEvent::MouseMove, at, on->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(on, &e);
    }
    // Pixels of a colour in a box of the plot as painted now.
    static int pixelsOf(SpectrumPlot* plot, QRgb colour, QRect box)
    {
        const QImage img = plot->grab().toImage();
        int n = 0;
        for (int y = std::max(0, box.top()); y <= std::min(img.height() - 1, box.bottom()); ++y)
            for (int x = std::max(0, box.left()); x <= std::min(img.width() - 1, box.right()); ++x)
                if ((img.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu)) ++n;
        return n;
    }
};

TEST_F(SpectrumWindow_, OpensOnceWithoutBlockingAndMarksTheTenMegahertzPeak)
{
    frmSpectrum* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowModality(), Qt::NonModal);
    EXPECT_TRUE(v->isWindow());
    EXPECT_EQ(v->parentWidget(), w.get());
    EXPECT_EQ(v->windowTitle(), "Spectrum");
    EXPECT_EQ(v->source(), TraceId::CH1);
    EXPECT_EQ(v->cmbWindow->currentText(), "Hann");
    ticks(3);

    SpectrumPlot* plot = v->picSpectrum;
    ASSERT_TRUE(plot->hasData()) << plot->reason().toStdString();
    const auto marker = plot->peakMarker();
    ASSERT_TRUE(marker.has_value());
    // One bin is 1 MHz: the marker stands within a bin's width of 10 MHz.
    const double binPx = plot->xOf(1e6) - plot->xOf(0);
    EXPECT_NEAR(marker->x(), plot->xOf(10e6), binPx + 0.5);
    EXPECT_NEAR(marker->y(), plot->yOf(20 * std::log10(0.5 / std::sqrt(2.0))), 4);
    EXPECT_TRUE(v->lblPeak->text().startsWith("Peak: 10.0MHz, -9."))
        << v->lblPeak->text().toStdString();
    // The marker is painted above the peak, in the annotation colour, and nowhere far from it.
    const QRgb anno = toQRgb(st->colorannos);
    const QPoint m = marker->toPoint();
    EXPECT_GT(pixelsOf(plot, anno, QRect(m.x() - 6, m.y() - 14, 13, 14)), 10);
    EXPECT_EQ(pixelsOf(plot, anno, QRect(int(plot->xOf(200e6)), 0, 40, plot->height())), 0);

    // A second View > Spectrum raises the same window, also after it was closed.
    EXPECT_EQ(open(), v);
    v->close();
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(open(), v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(w->findChildren<frmSpectrum*>().size(), 1);
}

TEST_F(SpectrumWindow_, TheCursorReadsTheBinUnderTheMouse)
{
    frmSpectrum* v = open();
    ticks(2);
    SpectrumPlot* plot = v->picSpectrum;
    ASSERT_TRUE(plot->hasData());
    const std::vector<double> levels = plot->levels();
    // Just right of 10 MHz: bin 10.
    const QPointF at(plot->xOf(10.3e6), plot->plotArea().center().y());
    moveMouse(plot, at);
    ASSERT_EQ(plot->cursorBin(), 10);
    const QString level = QLocale().toString(levels[10], 'f', 1);
    EXPECT_EQ(v->lblCursor->text(), "Cursor: 10.0MHz, " + level + " dBV");
    moveMouse(plot, QPointF(plot->xOf(57e6), at.y()));
    EXPECT_EQ(plot->cursorBin(), 57);
    EXPECT_TRUE(v->lblCursor->text().startsWith("Cursor: 57.0MHz, "));
    // Over the labels, outside the plot area: no reading.
    moveMouse(plot, QPointF(2, at.y()));
    EXPECT_FALSE(plot->cursorBin().has_value());
    EXPECT_TRUE(v->lblCursor->text().isEmpty());
}

TEST_F(SpectrumWindow_, SourcesWithoutDataSayWhyAndTheChoicesAreKept)
{
    frmSpectrum* v = open();
    ticks(2);
    const struct {
        const char* source;
        const char* reason; // empty: data
    } cases[] = {{"REF2", "No data for REF2"}, {"MATH", ""}, {"CH2", ""}, {"CH1", ""}};
    for (const auto& c : cases) {
        v->cmbSource->setCurrentText(QString::fromLatin1(c.source));
        v->cmbSource_Click();
        EXPECT_EQ(v->picSpectrum->hasData(), *c.reason == 0) << c.source;
        EXPECT_EQ(v->picSpectrum->reason().toStdString(), c.reason) << c.source;
        if (*c.reason) {
            EXPECT_EQ(v->lblPeak->text().toStdString(), c.reason);
        }
    }
    v->cmbSource->setCurrentText(QStringLiteral("CH2"));
    v->cmbSource_Click();
    v->cmbWindow->setCurrentText(QStringLiteral("Flat-top"));
    v->cmbWindow_Click();
    EXPECT_EQ(session->spectrum().window(), kamre::SpectrumWindow::FlatTop);
    UserSettings& user = session->panel().userSettings();
    EXPECT_EQ(user.value(QStringLiteral("spectrum/source")).toString(), "CH2");
    EXPECT_EQ(user.value(QStringLiteral("spectrum/window")).toString(), "FLATtop");
    // CH2 switched off: the plot says so at once.
    ASSERT_TRUE(v->picSpectrum->hasData());
    ui.ch2enable->click();
    ASSERT_FALSE(ui.ch2enable->isChecked());
    EXPECT_EQ(v->picSpectrum->reason().toStdString(), "CH2 is switched off");
    // A choice made elsewhere (the remote control) shows in the list.
    session->spectrum().setWindow(kamre::SpectrumWindow::Rectangular);
    EXPECT_EQ(v->cmbWindow->currentText(), "Rectangular");
}

TEST_F(SpectrumWindow_, NothingIsTakenWhileHiddenAndTheNewestSweepWhenShownAgain)
{
    frmSpectrum* v = open();
    ticks(2);
    ASSERT_DOUBLE_EQ(v->picSpectrum->binHz(), 1e6);
    v->close();
    int sweeps = 0;
    QObject::connect(&session->spectrum(), &SpectrumModel::sweepComplete,
                     [&](TraceId t) { sweeps += t == TraceId::CH1; });
    // 200ns/div: bins of 0.5 MHz. The hidden plot keeps what it had.
    ui.seltimediv->setCurrentIndex(k100nsPerDiv - 1);
    ASSERT_EQ(ui.seltimediv->currentText(), "200ns/div");
    for (int i = 0; i < 60 && sweeps < 2; ++i) tick();
    ASSERT_GE(sweeps, 2);
    EXPECT_DOUBLE_EQ(v->picSpectrum->binHz(), 1e6);
    // Shown again, it takes the newest sweep at once.
    open();
    EXPECT_DOUBLE_EQ(v->picSpectrum->binHz(), 0.5e6);
    EXPECT_EQ(v->picSpectrum->levels(), session->spectrum().spectrum(TraceId::CH1)->levelsDbv());
    EXPECT_NEAR(v->picSpectrum->peakMarker()->x(), v->picSpectrum->xOf(10e6),
                v->picSpectrum->xOf(0.5e6) - v->picSpectrum->xOf(0) + 0.5);
    // While it shows, it follows every sweep.
    ui.seltimediv->setCurrentIndex(k100nsPerDiv);
    sweeps = 0;
    for (int i = 0; i < 60 && sweeps < 1; ++i) tick();
    ASSERT_GE(sweeps, 1);
    EXPECT_DOUBLE_EQ(v->picSpectrum->binHz(), 1e6);
}

TEST_F(SpectrumWindow_, EveryListHasABuddyAndThePlotAHumanName)
{
    frmSpectrum* v = open();
    for (QComboBox* list : {v->cmbSource, v->cmbWindow}) {
        const QLabel* buddy = nullptr;
        for (QLabel* l : v->findChildren<QLabel*>())
            if (l->buddy() == list) buddy = l;
        ASSERT_NE(buddy, nullptr) << list->objectName().toStdString();
        EXPECT_FALSE(list->toolTip().isEmpty());
    }
    EXPECT_EQ(v->picSpectrum->accessibleName(), "Spectrum plot");
    EXPECT_FALSE(v->picSpectrum->toolTip().isEmpty());
    // The readings are read by their texts.
    ticks(2);
    for (QLabel* l : {v->lblPeak, v->lblCursor}) EXPECT_TRUE(l->accessibleName().isEmpty());
    for (QWidget* c : v->findChildren<QWidget*>()) {
        if (!c->objectName().isEmpty()) {
            EXPECT_NE(c->accessibleName(), c->objectName());
        }
    }
}

} // namespace
