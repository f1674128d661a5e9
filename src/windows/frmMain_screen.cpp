// The main window's screen: the picture with the labels around the graticule, the Display
// group, and the trace buffers, persistence and composition behind them. The pictures
// themselves are made by Screen; this file feeds it the inputs, each group giving its share.
#include "windows/frmMain.h"

#include "display/ColorValue.h"
#include "display/ScreenGeometry.h"
#include "panel/EngFormat.h"
#include "state/ScopeState.h"
#include "windows/ControlFactory.h"
#include "windows/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kamre {

// The widget takes over the image and gets its size for good, so widget and image coordinates are
// the same everywhere in this class.
ScreenPicture::ScreenPicture(QImage image, QWidget* parent)
    : QWidget(parent), m_image(std::move(image))
{
    setFixedSize(m_image.size());
    // paintEvent() covers the whole exposed area from the image, so Qt need not clear the
    // background first, which would cost time and could flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] { repaintChanged(); });
}

void ScreenPicture::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // Source and target are the same rectangle, so the image is copied one to one and only where a
    // repaint is due.
    p.drawImage(event->rect(), m_image, event->rect());
}

// A repaint of the picture costs far more than a point of a sweep (on X a round trip to the
// server each), so the changes of many points are collected and repainted together, about 60
// times a second; the image itself is current after every draw, and the sweep still processes
// its events after every point.
constexpr int repaintIntervalMs = 16;

// Brings the image up to date at once and leaves the repaint to the timer. Areas changed by
// several calls are united in m_changed until repaintChanged() hands them to Qt.
void ScreenPicture::showComposition(const Screen& screen, const InstrumentState& st,
                                    const ChangedAreas& changed)
{
    // The cache key of a QImage changes when its pixels are altered. A key other than m_shownKey
    // therefore means that something outside this method wrote to the image, as colorupdate() does
    // with fill(), and then the listed areas are not enough: everything is copied.
    if (changed.empty() && m_image.cacheKey() == m_shownKey) return;
    ChangedAreas what = changed;
    if (m_image.cacheKey() != m_shownKey) what.all = true;
    m_changed |= screen.copyToPicture(m_image, st, what);
    // Taken after the copy, which alters the image itself; an earlier key would make the next call
    // look like an outside change and force a full copy.
    m_shownKey = m_image.cacheKey();
    // A running timer already covers these changes, because it repaints whatever m_changed holds
    // when it fires.
    if (m_changed.isEmpty() || m_repaintTimer.isActive()) return;
    // The wait is what is left of the interval. If the last repaint was 5 ms ago, the timer gets
    // 11 ms; after 40 ms the difference is -24 and the limit makes it 0. Before the first repaint
    // the clock is not valid and the full 16 ms count as elapsed, so that repaint is not delayed
    // either.
    const qint64 since = m_sinceRepaint.isValid() ? m_sinceRepaint.elapsed() : repaintIntervalMs;
    m_repaintTimer.start(static_cast<int>(std::max<qint64>(0, repaintIntervalMs - since)));
}

void ScreenPicture::repaintChanged()
{
    update(m_changed);
    // The collected area must be emptied here, or later repaints would keep covering old changes
    // as well.
    m_changed = QRect();
    m_sinceRepaint.start();
}

// The picture and the strip above it that holds the trigger position mark, as the screen column
// of the window; the groups then place their markers and read-outs on them.
QVBoxLayout* frmMain::buildScreen()
{
    // The graticule lies at (30, 20) in the picture.
    Picture1 = named(new ScreenPicture(m_screen.makePicture(defaultPicW, defaultPicH, {30, 20})),
                     QStringLiteral("Picture1"), tr("Oscilloscope screen: 10 x 8 divisions"),
                     tr("Oscilloscope screen"));
    picW = Picture1->image().width();
    picH = Picture1->image().height();

    fraTrigPos = named(new QWidget, QStringLiteral("fraTrigPos"));
    fraTrigPos->setFixedSize(picW, 12);

    avglabel =
        placeOnScreen(QStringLiteral("avglabel"), QStringLiteral("Filter Avg."), 172, 552, 84, 20);
    avglabel->hide();
    lblAvgCount = placeOnScreen(QStringLiteral("lblAvgCount"), QString(), 172, 535, 84, 20,
                                tr("Sweeps in the average now, of the count chosen"));
    lblAvgCount->hide();

    auto* column = new QVBoxLayout;
    column->addWidget(fraTrigPos);
    column->addWidget(Picture1);
    column->addStretch();
    return column;
}

QLabel* frmMain::placeOnScreen(const QString& name, const QString& text, int left, int top,
                               int width, int height, const QString& tip)
{
    return placed(Picture1, name, text, left, top, width, height, tip);
}

QWidget* frmMain::newScreenPanel()
{
    return new QWidget(Picture1);
}

QLabel* frmMain::newTrigPosMark(const QString& text)
{
    return new QLabel(text, fraTrigPos);
}

void frmMain::takePictureSize()
{
    picW = Picture1->image().width();
    picH = Picture1->image().height();
}

// The picture's area as the user sees it: the composition with the labels, markers and the
// measurement panel that sit on it, each as it is painted on the screen (hidden ones left out).
QImage frmMain::shownPicture() const
{
    QImage shown(picW, picH, QImage::Format_RGB32);
    shown.fill(Qt::black);
    Picture1->render(&shown, QPoint(), QRegion(0, 0, picW, picH),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return shown;
}

QGroupBox* frmMain::buildDisplay()
{
    auto* disp = named(new QGroupBox(QStringLiteral("Display")), QStringLiteral("fraDisplay"));
    auto* g = new QGridLayout(disp);
    persist = checkBox(QStringLiteral("persist"), QStringLiteral("Persistence"),
                       tr("Show the previous sweeps fading"));
    eyeon = checkBox(QStringLiteral("eyeon"), QStringLiteral("Draw Dot"),
                     tr("Draw the traces as dots"));
    gridenable =
        checkBox(QStringLiteral("gridenable"), QStringLiteral("Grid On"), tr("Show the graticule"));
    gridenable->setChecked(true);
    average = checkBox(QStringLiteral("average"), QStringLiteral("Filter Avg."),
                       tr("Averaging in the instrument"));
    adcspeed = checkBox(QStringLiteral("adcspeed"), QStringLiteral("Speed opt."),
                        tr("Faster conversion in the instrument"));
    g->addWidget(persist, 0, 0);
    g->addWidget(eyeon, 0, 1);
    g->addWidget(gridenable, 1, 0);
    g->addWidget(average, 1, 1);
    g->addWidget(adcspeed, 2, 0);
    g->addWidget(buildSnapshotButton(), 2, 1);
    buildAverage(g, 3);

    connect(average, &QCheckBox::toggled, this, [this] { average_Click(); });
    connect(adcspeed, &QCheckBox::toggled, this,
            [this](bool on) { m_panel.setFastConversion(on); });
    connect(&m_panel, &FrontPanel::filterAverageChanged, this, [this](bool on) {
        followBox(average, on);
        avglabel->setVisible(on);
    });
    connect(&m_panel, &FrontPanel::fastConversionChanged, this,
            [this](bool on) { followBox(adcspeed, on); });
    connect(gridenable, &QCheckBox::toggled, this, [this] { gridenable_Click(); });
    connect(persist, &QCheckBox::toggled, this, [this] { draw(255); });
    connect(eyeon, &QCheckBox::toggled, this, [this] { draw(255); });
    return disp;
}

void frmMain::applyDisplaySetting(setup::SetupKey key)
{
    const PanelSettings& s = st.settings;
    switch (key) {
    case setup::SetupKey::eyeon:
        setBox(eyeon, s.dots, [this] { draw(255); });
        break;
    case setup::SetupKey::gridenable:
        setBox(gridenable, s.grid, [this] { gridenable_Click(); });
        break;
    case setup::SetupKey::persist:
        setBox(persist, s.persistence, [this] { draw(255); });
        break;
    default:
        break;
    }
}

void frmMain::storeDisplaySettings(PanelSettings& s) const
{
    s.dots = eyeon->isChecked();
    s.grid = gridenable->isChecked();
    s.persistence = persist->isChecked();
}

// The trace buffers, the persistence and the grid are kept by m_screen. The forwarders from here
// to makegrid() supply what it needs from the window: the state, and for the grid also the
// controls.
void frmMain::refreshCH1(std::int16_t index)
{
    m_screen.refreshCH1(st, index);
}
void frmMain::refreshCH2(std::int16_t index)
{
    m_screen.refreshCH2(st, index);
}
void frmMain::movepersistance()
{
    m_screen.movepersistance();
}
void frmMain::calcPersistColors()
{
    m_screen.calcPersistColors(st);
}
void frmMain::ClearTrace(std::int16_t Channel)
{
    m_screen.ClearTrace(Channel);
}
void frmMain::makegrid()
{
    m_screen.makegrid(st, screenInputs());
}

void frmMain::buildAverage(QGridLayout* grid, int row)
{
    chkAverage =
        checkBox(QStringLiteral("chkAverage"), QStringLiteral("Average"),
                 tr("Average the traces over sweeps in the program"), tr("Average over sweeps"));
    QStringList counts;
    for (const int n : kAverageCounts) counts << QString::number(n);
    cmbAvgCount = combo(QStringLiteral("cmbAvgCount"), counts,
                        tr("How many sweeps the average takes"), tr("Sweeps averaged"));
    cmbAvgMode = combo(QStringLiteral("cmbAvgMode"),
                       {QStringLiteral("Running"), QStringLiteral("Exponential")},
                       tr("Running: the mean of the last sweeps; Exponential: each new sweep "
                          "weighs 1/N, for a signal that moves"),
                       tr("Averaging mode"));
    // One row: "Average" of N, in its mode.
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(buddy(tr("of"), cmbAvgCount));
    countRow->addWidget(cmbAvgCount, 1);
    QLabel* modeLabel = buddy(tr("Mode"), cmbAvgMode);
    modeLabel->hide(); // the list's entries say what they are; the label stays the list's buddy
    countRow->addWidget(modeLabel);
    countRow->addWidget(cmbAvgMode, 2);
    grid->addWidget(chkAverage, row, 0);
    grid->addLayout(countRow, row, 1);

    connect(chkAverage, &QCheckBox::toggled, this, [this](bool on) { m_panel.setAverage(on); });
    connect(cmbAvgCount, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_panel.setAverageCount(kAverageCounts[std::size_t(std::clamp(i, 0, 7))]);
    });
    connect(cmbAvgMode, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_panel.setAverageMode(i == 1 ? AverageMode::Exponential : AverageMode::Running);
    });
    connect(&m_panel, &FrontPanel::averageSettingsChanged, this, [this] {
        showAverage();
        // The traces are drawn from the averaged codes or from the samples from now on.
        refreshCH1(0);
        refreshCH2(0);
        draw(255);
    });
    connect(&m_acq, &Acquisition::averageChanged, this, [this] { showAverage(); });
    showAverage();
}

void frmMain::showAverage()
{
    followBox(chkAverage, m_panel.averageOn());
    {
        const QSignalBlocker quiet(cmbAvgCount);
        cmbAvgCount->setCurrentText(QString::number(m_panel.averageCount()));
    }
    {
        const QSignalBlocker quiet(cmbAvgMode);
        cmbAvgMode->setCurrentIndex(m_panel.averageMode() == AverageMode::Exponential ? 1 : 0);
    }
    setTextIfChanged(lblAvgCount, m_panel.averageCaption());
    lblAvgCount->setVisible(m_panel.averageOn());
}

void frmMain::average_Click()
{
    m_panel.setFilterAverage(average->isChecked());
}

void frmMain::gridenable_Click()
{
    // The grid is remade first, because draw() composes the picture from what m_screen holds at
    // that moment.
    makegrid();
    draw(255);
}

ScreenInputs frmMain::screenInputs() const
{
    ScreenInputs in;
    in.persist = persist->isChecked();
    in.eyeon = eyeon->isChecked();
    in.gridenable = gridenable->isChecked();
    in.waitingForTrigger = m_acq.status().kind == AcqStatus::Kind::WaitingForTrigger;
    in.currentPoint = m_acq.currentPoint();
    in.showTrigLine = st.showTrigLine;
    verticalInputs(in);
    measurementInputs(in);
    triggerInputs(in);
    return in;
}

void frmMain::draw(std::uint8_t mask)
{
    m_screen.setOverlayTraces(overlayTraces());
    const DrawResult r = m_screen.draw(st, screenInputs(), mask);
    if (!r.drawn) return;
    if (r.markerLabels) {
        const MarkerLabels& m = *r.markerLabels;
        showMarkerVolts(m);
        showTriggerMarker(m);
        placeChannelMarkers(m);
    }
    Picture1->showComposition(m_screen, st, r.changed);
}

void frmMain::colorupdate()
{
    m_screen.colorupdate(st, screenInputs());
    Picture1->image().fill(toQRgb(st.colorbgnd));
    setColors(Picture1, st.colorcursor, st.colorbgnd);
    colourMeasurePanel();
    colourVertical();
    colourHorizontal();
    colourMeasurements();
    colourTrigger();
    colourAcquisition();
    colourCursors();
    colourMathAndReferences();
    setColors(avglabel, st.colorcursor, std::nullopt);
    setColors(lblAvgCount, st.colorcursor, std::nullopt);
    repaintMeasurePanel();
}

QRect frmMain::screenArea() const
{
    return QRect(Picture1->mapToGlobal(QPoint(0, 0)), Picture1->size());
}

} // namespace kamre
