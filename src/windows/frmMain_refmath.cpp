// The main window's Math group: the math trace (operation, scale, position) and the references
// REF1 and REF2 (saved from a channel, shown, read from and written to files), and their
// captions on the screen. The traces' arithmetic lives in analysis/, their model in RefMath.
#include "windows/frmMain.h"

#include "analysis/Reference.h"
#include "display/ColorValue.h"
#include "export/ReferenceFile.h"
#include "export/WaveformExport.h"
#include "files/WholeFile.h"
#include "host/Host.h"
#include "measure/MeasurementPanel.h"
#include "widgets/ValueSlider.h"
#include "windows/ControlFactory.h"
#include "windows/EventHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace kamre {

namespace {

QStringList mathOpLabels()
{
    QStringList l;
    for (int i = 0; i < kMathOpCount; ++i) l << mathOpLabel(static_cast<MathOp>(i));
    return l;
}

// The third column of the results panel: as wide as a result box and its margins.
constexpr int kTraceColumnWidth = measpanel::txtMeasWidth + 8;
constexpr int kTraceColumnLeft = measpanel::left + measpanel::width + 2;

// The font of the panel's results, smaller until the widest result fits a result box.
QFont fittingFont(QFont font)
{
    const QStringList widest = widestResultTexts(QLocale::system());
    for (int px = 11; px >= 6; --px) {
        font.setPixelSize(px);
        const QFontMetrics m(font);
        bool fits = true;
        for (const QString& t : widest)
            fits = fits && m.horizontalAdvance(t) <= measpanel::txtMeasWidth;
        if (fits) break;
    }
    return font;
}

QString refName(int index)
{
    return QStringLiteral("REF%1").arg(index + 1);
}

} // namespace

QGroupBox* frmMain::buildMath()
{
    auto* group = named(new QGroupBox(QStringLiteral("Math")), QStringLiteral("fraMath"));
    auto* g = new QGridLayout(group);
    chkMath = checkBox(QStringLiteral("chkMath"), QStringLiteral("MATH"),
                       tr("Show the math trace made from CH1 and CH2"), tr("Show the math trace"));
    cmbMathOp = combo(QStringLiteral("cmbMathOp"), mathOpLabels(),
                      tr("The operation the math trace shows"), tr("Math operation"));
    cmbMathScale = combo(QStringLiteral("cmbMathScale"), {}, tr("Volts per division of MATH"),
                         tr("Math volts per division"));
    auto* position = new ValueSlider;
    sldMathPos = named(position, QStringLiteral("sldMathPos"),
                       tr("Height of the math trace's 0 V line: 512 the centre, 128 a division"),
                       tr("Math position"));
    sldMathPos->setRange(0, 1024);
    sldMathPos->setSingleStep(16);
    sldMathPos->setPageStep(128);
    g->addWidget(chkMath, 0, 0);
    g->addWidget(buddy(tr("Operation"), cmbMathOp), 0, 1);
    g->addWidget(cmbMathOp, 0, 2);
    g->addWidget(buddy(tr("Scale"), cmbMathScale), 0, 3);
    g->addWidget(cmbMathScale, 0, 4);
    g->addWidget(buddy(tr("Position"), sldMathPos), 0, 5);
    g->addWidget(sldMathPos, 0, 6);
    g->addWidget(named(position->valueLabel(), QStringLiteral("sldMathPosValue"),
                       tr("Height of the math trace's 0 V line")),
                 0, 7);

    cmbRefSource = combo(QStringLiteral("cmbRefSource"), {"CH1", "CH2"},
                         tr("The channel a reference is saved from"), tr("Reference source"));
    // The references in two rows beside the channel they are saved from, so that the group
    // takes no more height than it must.
    auto* refs = new QGridLayout;
    g->addLayout(refs, 1, 0, 1, 8);
    refs->addWidget(buddy(tr("From"), cmbRefSource), 0, 0);
    refs->addWidget(cmbRefSource, 0, 1);
    for (int i = 0; i < 2; ++i) {
        const QString ref = refName(i);
        chkRef[std::size_t(i)] =
            checkBox(indexed("chkRef", i + 1), ref, tr("Show %1").arg(ref), tr("Show %1").arg(ref));
        cmdRefSave[std::size_t(i)] =
            named(new QPushButton(QStringLiteral("Save to ") + ref), indexed("cmdRefSave", i + 1),
                  tr("Keep the chosen channel's last sweep with its settings in %1").arg(ref));
        cmdRefOpen[std::size_t(i)] =
            named(new QPushButton(tr("Open...")), indexed("cmdRefOpen", i + 1),
                  tr("Read %1 from a waveform file").arg(ref), tr("Open %1 from a file").arg(ref));
        cmdRefFile[std::size_t(i)] =
            named(new QPushButton(tr("Save As...")), indexed("cmdRefFile", i + 1),
                  tr("Write %1 to a waveform file").arg(ref), tr("Save %1 to a file").arg(ref));
        refs->addWidget(chkRef[std::size_t(i)], i, 2);
        refs->addWidget(cmdRefSave[std::size_t(i)], i, 3);
        refs->addWidget(cmdRefOpen[std::size_t(i)], i, 4);
        refs->addWidget(cmdRefFile[std::size_t(i)], i, 5);
    }

    // On the screen, at the graticule's top left: the captions of MATH, REF1 and REF2, each
    // shown only while its trace is.
    lblMathCaption = placeOnScreen(QStringLiteral("lblMathCaption"), QString(), 34, 22, 330, 14);
    for (int i = 0; i < 2; ++i)
        lblRefCaption[std::size_t(i)] =
            placeOnScreen(indexed("lblRefCaption", i + 1), QString(), 34, 36 + 14 * i, 330, 14);
    for (QLabel* l : {lblMathCaption, lblRefCaption[0], lblRefCaption[1]}) l->hide();
    // Right of the results panel, its rows beside the panel's rows.
    picMeasureTrace = named(newScreenPanel(), QStringLiteral("picMeasureTrace"),
                            tr("Results of the selected measurements on MATH or a reference"),
                            tr("Measurement results of MATH or a reference"));
    picMeasureTrace->setGeometry(kTraceColumnLeft, 496, kTraceColumnWidth, measpanel::height);
    picMeasureTrace->setAutoFillBackground(true);
    // Its results framed as the panel's are; the trace's name stands above them, where the
    // panel's border would run.
    onEvent(picMeasureTrace, QEvent::Paint, [this](QEvent*) {
        paintResultsPanel(picMeasureTrace, {txtMeasTrace[0], txtMeasTrace[1], txtMeasTrace[2]},
                          toQColor(st.colorgrid), false);
        return true;
    });
    const QFont face = fittingFont(picMeasureTrace->font());
    lblMeasTraceName = placed(picMeasureTrace, QStringLiteral("lblMeasTraceName"), QString(), 4, 1,
                              measpanel::txtMeasWidth, 11);
    lblMeasTraceName->setFont(face);
    for (int i = 0; i < 3; ++i) {
        auto& l = txtMeasTrace[std::size_t(i)];
        l = placed(picMeasureTrace, indexed("txtMeasTrace", i), QString(), 4,
                   measpanel::rowTop[std::size_t(i)], measpanel::txtMeasWidth, 14);
        l->setAutoFillBackground(true);
        l->setFont(face);
    }
    picMeasureTrace->hide();

    connect(chkMath, &QCheckBox::toggled, this, [this] { chkMath_Click(); });
    connect(cmbMathOp, &QComboBox::currentIndexChanged, this, [this] { cmbMathOp_Click(); });
    connect(cmbMathScale, &QComboBox::currentIndexChanged, this, [this] { cmbMathScale_Click(); });
    connect(sldMathPos, &QSlider::valueChanged, this, [this] { sldMathPos_Change(); });
    for (int i = 0; i < 2; ++i) {
        connect(chkRef[std::size_t(i)], &QCheckBox::toggled, this, [this, i] { chkRef_Click(i); });
        connect(cmdRefSave[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdRefSave_Click(i); });
        connect(cmdRefOpen[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdRefOpen_Click(i); });
        connect(cmdRefFile[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdRefFile_Click(i); });
    }
    RefMath& model = m_panel.refMath();
    connect(&model, &RefMath::mathChanged, this, [this] { showMathAndReferences(); });
    connect(&model, &RefMath::referenceChanged, this, [this] { showMathAndReferences(); });
    connect(&model, &RefMath::colorsChanged, this, [this] {
        colourMathAndReferences();
        draw(255);
    });
    // A reference is stretched anew to another time base.
    connect(&m_panel, &FrontPanel::timeBaseChanged, this, [this] {
        if (!overlayTraces().empty()) draw(255);
    });
    // A channel switched on or off makes the math trace possible or not.
    connect(&m_panel, &FrontPanel::channelEnabledChanged, this,
            [this] { showMathAndReferences(); });
    for (int i = 0; i < kMathScaleCount; ++i)
        cmbMathScale->addItem(mathScaleText(i, MathOp::Subtract));
    cmbMathScale->setCurrentIndex(kMathScaleStartIndex);
    cmbMathOp->setCurrentIndex(int(MathOp::Subtract));
    sldMathPos->setValue(512);
    // Under the screen, apart from the panel's groups: the same keyboard rules as theirs.
    focusByTabOnly(group);
    hookRunStopKey(group);
    return group;
}

void frmMain::showMathAndReferences()
{
    const RefMath& model = m_panel.refMath();
    const MathSettings& m = model.math();
    {
        const QSignalBlocker b1(chkMath), b2(cmbMathOp), b3(cmbMathScale), b4(sldMathPos);
        chkMath->setChecked(m.shown);
        cmbMathOp->setCurrentIndex(int(m.op));
        // The scale's texts say volts squared for the product.
        QStringList scales;
        for (int i = 0; i < kMathScaleCount; ++i) scales << mathScaleText(i, m.op);
        if (cmbMathScale->count() != kMathScaleCount || cmbMathScale->itemText(0) != scales[0]) {
            cmbMathScale->clear();
            cmbMathScale->addItems(scales);
        }
        cmbMathScale->setCurrentIndex(m.scaleIndex);
        sldMathPos->setValue(m.position);
    }
    colourMathAndReferences();
    showTraceMeasurements();
    lblMathCaption->setText(model.mathCaption());
    lblMathCaption->setVisible(m.shown);
    for (int i = 0; i < 2; ++i) {
        const Reference& r = model.reference(i + 1);
        const bool shown = model.referenceShown(i + 1);
        {
            const QSignalBlocker b(chkRef[std::size_t(i)]);
            chkRef[std::size_t(i)]->setChecked(shown);
        }
        cmdRefFile[std::size_t(i)]->setEnabled(r.saved);
        QLabel* caption = lblRefCaption[std::size_t(i)];
        caption->setText(r.saved ? referenceCaption(i + 1, r) : QString());
        caption->setVisible(shown && r.saved);
    }
    // The captions shown, one under the other from the graticule's top.
    int top = 22;
    for (QLabel* l : {lblMathCaption, lblRefCaption[0], lblRefCaption[1]}) {
        if (l->isHidden()) continue;
        moveIfChanged(l, 34, top);
        top += 14;
    }
    draw(255);
}

void frmMain::showTraceMeasurements()
{
    const RefMath& model = m_panel.refMath();
    const std::optional<TraceId> t = model.shownExtraTrace();
    if (!panelModel.visible || !t) {
        picMeasureTrace->hide();
        return;
    }
    const TraceMeasurement m = model.traceMeasurements(*t);
    const bool squared = *t == TraceId::MATH && model.math().op == MathOp::Multiply;
    lblMeasTraceName->setText(traceName(*t));
    for (std::size_t k = 0; k < 3; ++k) {
        const PanelRow& r = panelModel.row[k];
        QString text = QStringLiteral("--- ");
        for (const MeasTableEntry& e : measurementTable()) {
            if (r.lblMeas != QLatin1String(e.shortName) || e.resultField < 0) continue;
            const auto field = std::size_t(e.resultField);
            const bool withheld = m.timesUnmeasurable && e.resultField >= MeasFrequency;
            if (m.valid && !withheld && !m.text[field].isEmpty()) {
                text = m.text[field];
                // The product's levels are in volts squared, written without a prefix (which
                // would read as one of the volts before squaring): "0.2015V²".
                if (squared && e.resultField <= MeasMean)
                    text = QString::number(m.rec[field] / 1000.0, 'g', 4) + QStringLiteral("V²");
                text += QLatin1Char(' ');
            }
            break;
        }
        txtMeasTrace[k]->setText(text);
        txtMeasTrace[k]->setVisible(r.visible);
    }
    picMeasureTrace->move(kTraceColumnLeft, panelModel.top);
    picMeasureTrace->show();
    picMeasureTrace->update(); // the frames follow the rows shown
}

void frmMain::colourMathAndReferences()
{
    const RefMath& model = m_panel.refMath();
    setColors(picMeasureTrace, st.colorgrid, st.colorbgnd);
    setColors(lblMeasTraceName, st.colorcursor, std::nullopt);
    if (const auto t = model.shownExtraTrace())
        for (QLabel* l : txtMeasTrace) setColors(l, model.color(*t), st.colordivbgnd);
    setColors(lblMathCaption, model.color(TraceId::MATH), st.colorbgnd);
    setColors(lblRefCaption[0], model.color(TraceId::REF1), st.colorbgnd);
    setColors(lblRefCaption[1], model.color(TraceId::REF2), st.colorbgnd);
}

std::vector<OverlayTrace> frmMain::overlayTraces() const
{
    const RefMath& model = m_panel.refMath();
    return kamre::overlayTraces(model.traceLines(), [&model](TraceId t) { return model.color(t); });
}

void frmMain::chkMath_Click()
{
    m_panel.refMath().setMathShown(chkMath->isChecked());
}

void frmMain::cmbMathOp_Click()
{
    if (const auto op = mathOpFromIndex(cmbMathOp->currentIndex()))
        m_panel.refMath().setMathOperation(*op);
}

void frmMain::cmbMathScale_Click()
{
    if (cmbMathScale->currentIndex() >= 0)
        m_panel.refMath().setMathScale(cmbMathScale->currentIndex());
}

void frmMain::sldMathPos_Change()
{
    m_panel.refMath().setMathPosition(sldMathPos->value());
}

void frmMain::chkRef_Click(int Index)
{
    m_panel.refMath().setReferenceShown(Index + 1, chkRef[std::size_t(Index)]->isChecked());
}

void frmMain::cmdRefSave_Click(int Index)
{
    const int ch = cmbRefSource->currentIndex() == 1 ? 2 : 1;
    if (!m_panel.refMath().saveReference(Index + 1, ch))
        m_host.messageBox(
            QStringLiteral("CH%1 is off: nothing was saved to %2.").arg(ch).arg(refName(Index)),
            QStringLiteral("Save to ") + refName(Index), MsgButtons::Ok, MsgIcon::Warning);
}

void frmMain::cmdRefOpen_Click(int Index)
{
    const QString title = QStringLiteral("Open ") + refName(Index);
    const QString folder = m_recentFolders.folder(setup::FileKind::Data, st.snapshotpath);
    const QString file =
        m_host.openFileName(title, folder, QStringLiteral("CSV files (*.csv);;All Files (*)"));
    if (file.isEmpty()) return; // cancelled
    m_recentFolders.remember(setup::FileKind::Data, file);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        m_host.messageBox(QDir::toNativeSeparators(file) + QStringLiteral(" could not be read:\n") +
                              in.errorString(),
                          title, MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    // A reference file is a few tens of kilobytes; a file far larger is no waveform.
    constexpr qint64 kLargest = 4 * 1024 * 1024;
    const WaveformRead read = readWaveformCsv(in.read(kLargest));
    std::optional<Reference> r;
    if (read.file) r = referenceFromFile(*read.file);
    if (!r) {
        const QString why =
            read.file ? QStringLiteral("neither CH1 nor CH2 is on in it") : read.message();
        m_host.messageBox(QDir::toNativeSeparators(file) +
                              QStringLiteral(" was not loaded as a reference:\n") + why,
                          title, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    m_panel.refMath().setReference(Index + 1, *r);
}

void frmMain::cmdRefFile_Click(int Index)
{
    const Reference& r = m_panel.refMath().reference(Index + 1);
    if (!r.saved) return;
    const QString title = QStringLiteral("Save ") + refName(Index);
    const QString folder = m_recentFolders.folder(setup::FileKind::Data, st.snapshotpath);
    const QString proposed =
        QDir(folder).filePath(refName(Index) + QLatin1Char('_') + exportFileName(r.when));
    const QString file =
        m_host.saveFileName(title, proposed, QStringLiteral("CSV files (*.csv);;All Files (*)"));
    if (file.isEmpty()) return; // cancelled
    m_recentFolders.remember(setup::FileKind::Data, file);
    const QString error = writeWholeFile(file, referenceCsv(r));
    if (!error.isEmpty())
        m_host.messageBox(QStringLiteral("The reference was not saved to ") +
                              QDir::toNativeSeparators(file) + QStringLiteral(":\n") + error,
                          title, MsgButtons::Ok, MsgIcon::Critical);
}

} // namespace kamre
