// The spectrum window: a thin view over the session's spectrum model.
#include "windows/frmSpectrum.h"

#include "analysis/SpectrumAxes.h"
#include "display/ColorValue.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/Session.h"
#include "frontpanel/SpectrumModel.h"
#include "panel/EngFormat.h"
#include "state/InstrumentState.h"
#include "windows/SpectrumPlot.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace kamre {

namespace {

const QString kSourceKey = QStringLiteral("spectrum/source");
constexpr SpectrumWindow kWindows[] = {SpectrumWindow::Rectangular, SpectrumWindow::Hann,
                                       SpectrumWindow::FlatTop};

QString levelText(double dbv)
{
    return QLocale().toString(dbv, 'f', 1) + QStringLiteral(" dBV");
}

QString frequencyText(double hz)
{
    return engFormat(hz, 4, QLocale()) + QStringLiteral("Hz");
}

} // namespace

frmSpectrum::frmSpectrum(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_model(session.spectrum())
{
    setObjectName(QStringLiteral("frmSpectrum"));
    setWindowTitle(QStringLiteral("Spectrum"));

    cmbSource = new QComboBox(this);
    cmbSource->setObjectName(QStringLiteral("cmbSource"));
    for (TraceId t : kAllTraces) cmbSource->addItem(traceName(t));
    cmbSource->setToolTip(QStringLiteral("The trace whose last complete sweep is analysed"));
    auto* sourceLabel = new QLabel(QStringLiteral("Source"), this);
    sourceLabel->setBuddy(cmbSource);

    cmbWindow = new QComboBox(this);
    cmbWindow->setObjectName(QStringLiteral("cmbWindow"));
    for (SpectrumWindow w : kWindows) cmbWindow->addItem(spectrumWindowText(w));
    cmbWindow->setToolTip(QStringLiteral(
        "Window function: Hann separates close tones, Flat-top reads levels between bins best"));
    auto* windowLabel = new QLabel(QStringLiteral("Window"), this);
    windowLabel->setBuddy(cmbWindow);

    lblPeak = new QLabel(this);
    lblPeak->setObjectName(QStringLiteral("lblPeak"));
    lblCursor = new QLabel(this);
    lblCursor->setObjectName(QStringLiteral("lblCursor"));

    picSpectrum = new SpectrumPlot(this);
    picSpectrum->setObjectName(QStringLiteral("picSpectrum"));
    picSpectrum->setAccessibleName(QStringLiteral("Spectrum plot"));
    picSpectrum->setToolTip(
        QStringLiteral("Level in dBV (RMS) over frequency; move the mouse to read a bin"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(sourceLabel);
    controls->addWidget(cmbSource);
    controls->addSpacing(12);
    controls->addWidget(windowLabel);
    controls->addWidget(cmbWindow);
    controls->addSpacing(12);
    controls->addWidget(lblPeak, 1);
    controls->addWidget(lblCursor, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(picSpectrum, 1);

    // The choices as last kept.
    const auto kept =
        traceFromName(m_session.panel().userSettings().textValue(kSourceKey, QString()));
    cmbSource->setCurrentIndex(traceIndex(kept.value_or(TraceId::CH1)));
    const auto* at = std::find(std::begin(kWindows), std::end(kWindows), m_model.window());
    cmbWindow->setCurrentIndex(int(at - std::begin(kWindows)));

    connect(cmbSource, &QComboBox::activated, this, [this] { cmbSource_Click(); });
    connect(cmbWindow, &QComboBox::activated, this, [this] { cmbWindow_Click(); });
    connect(picSpectrum, &SpectrumPlot::cursorMoved, this, [this](int bin) { showCursor(bin); });
    // Every sweep of the source shown, while the window shows: the spectrum is taken at once
    // (a few microseconds) and painted when the window system next paints.
    connect(&m_model, &SpectrumModel::sweepComplete, this, [this](TraceId t) {
        if (isVisible() && t == source()) refresh();
    });
    // A channel switched off (or another change of the sweeps) shows at once, not at the next
    // sweep.
    connect(&m_session.panel(), &FrontPanel::sweepsInvalidated, this, [this] {
        if (isVisible()) refresh();
    });
    connect(&m_model, &SpectrumModel::windowChanged, this, [this](SpectrumWindow w) {
        const auto* i = std::find(std::begin(kWindows), std::end(kWindows), w);
        cmbWindow->setCurrentIndex(int(i - std::begin(kWindows)));
        if (isVisible()) refresh();
    });
    resize(sizeHint());
}

void frmSpectrum::showRaised()
{
    show();
    raise();
    activateWindow();
}

TraceId frmSpectrum::source() const
{
    return kAllTraces[std::size_t(std::clamp(cmbSource->currentIndex(), 0, kTraceCount - 1))];
}

void frmSpectrum::cmbSource_Click()
{
    m_session.panel().userSettings().setValue(kSourceKey, traceName(source()));
    m_top = std::numeric_limits<double>::quiet_NaN();
    refresh();
}

void frmSpectrum::cmbWindow_Click()
{
    const int i = std::clamp(cmbWindow->currentIndex(), 0, int(std::size(kWindows)) - 1);
    m_model.setWindow(kWindows[i]); // refreshes through windowChanged
}

void frmSpectrum::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void frmSpectrum::refresh()
{
    const InstrumentState& st = m_session.state();
    const TraceId t = source();
    const std::uint32_t traceColour = t == TraceId::CH2   ? st.colorch2
                                      : t == TraceId::CH1 ? st.colorch1
                                                          : st.colorannos;
    picSpectrum->setColours({toQColor(st.colorbgnd), toQColor(st.colorgrid),
                             toQColor(st.colorcursor), toQColor(traceColour),
                             toQColor(st.colorannos)});
    QString reason;
    const Spectrum* s = m_model.spectrum(t, &reason);
    if (!s) {
        picSpectrum->setNoData(reason);
        lblPeak->setText(reason);
        return;
    }
    const std::vector<double>& levels = s->levelsDbv();
    m_top = levelTop(m_top, *std::max_element(levels.begin(), levels.end()));
    const SpectrumPeak peak = s->peak();
    picSpectrum->setSpectrum(levels, s->binHz(), peak, m_top);
    lblPeak->setText(QStringLiteral("Peak: ") + frequencyText(peak.frequencyHz) +
                     QStringLiteral(", ") + levelText(peak.levelDbv));
}

void frmSpectrum::showCursor(int bin)
{
    // What the plot draws under the cursor.
    const std::vector<double>& levels = picSpectrum->levels();
    if (bin < 0 || bin >= int(levels.size())) {
        lblCursor->clear();
        return;
    }
    lblCursor->setText(QStringLiteral("Cursor: ") + frequencyText(bin * picSpectrum->binHz()) +
                       QStringLiteral(", ") + levelText(levels[std::size_t(bin)]));
}

} // namespace kamre
