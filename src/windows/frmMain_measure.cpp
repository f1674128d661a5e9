// The main window's Measurement group and results panel: runs the analysis, shows the panel
// model in the panel's labels, paints the panel's frames and keeps one annotation box checked.
#include "windows/frmMain.h"

#include "display/ColorValue.h"
#include "measure/Measurement.h"
#include "measure/MeasurementPanel.h"
#include "windows/ControlFactory.h"
#include "windows/EventHooks.h"
#include "windows/UserAction.h"
#include "windows/frmStatistics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>

namespace kamre {

namespace {

// The largest face of at most 10 pixels in which every row name fits the name column and every
// result the program can show fits its box, so that no text of the panel is cut.
QFont panelFont(QFont font)
{
    QStringList names;
    for (const MeasTableEntry& e : measurementTable()) names << QString::fromLatin1(e.shortName);
    const QStringList results = widestResultTexts(QLocale::system());
    const auto fits = [](const QFontMetrics& m, const QStringList& texts, int width) {
        for (const QString& t : texts)
            if (m.horizontalAdvance(t) > width) return false;
        return true;
    };
    for (int px = 10; px > 6; --px) {
        font.setPixelSize(px);
        const QFontMetrics m(font);
        if (fits(m, names, measpanel::lblMeasWidth) && fits(m, results, measpanel::txtMeasWidth))
            return font;
    }
    return font; // 7 pixels: the smallest face that stays legible
}

} // namespace

QGroupBox* frmMain::buildMeasurement()
{
    auto* meas =
        named(new QGroupBox(QStringLiteral("Measurement")), QStringLiteral("fraMeasurement"));
    auto* g = new QGridLayout(meas);
    Check1 = checkBox(QStringLiteral("Check1"), QStringLiteral("Display"),
                      tr("Show the measurement panel"), tr("Display measurements"));
    for (int i = 0; i < 3; ++i) {
        const auto k = std::size_t(i);
        cmbMeas[k] =
            combo(indexed("cmbMeas", i), cmbMeasEntries(),
                  tr("What measurement %1 shows").arg(i + 1), tr("Measurement %1").arg(i + 1));
        chkMeasAnno[k] = checkBox(indexed("chkMeasAnno", i), QStringLiteral("Annotation"),
                                  tr("Mark measurement %1 on the screen").arg(i + 1),
                                  tr("Annotation of measurement %1").arg(i + 1));
        g->addWidget(buddy(QString::number(i + 1), cmbMeas[k]), i, 0);
        g->addWidget(cmbMeas[k], i, 1);
        g->addWidget(chkMeasAnno[k], i, 2);
        connect(cmbMeas[k], &QComboBox::currentIndexChanged, this, [this, i] { cmbMeas_Click(i); });
        connect(chkMeasAnno[k], &QCheckBox::toggled, this, [this, i] { chkMeasAnno_Click(i); });
        onEvent(chkMeasAnno[k], QEvent::MouseButtonPress, [this, i](QEvent*) {
            chkMeasAnno_MouseDown(i);
            return false; // the box still takes the press and toggles on release
        });
    }
    g->addWidget(Check1, 3, 1);
    cmdStatistics =
        named(new QPushButton(QStringLiteral("Statistics...")), QStringLiteral("cmdStatistics"),
              tr("Show the statistics of the measurements in a window beside this one"));
    cmdStatistics->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    g->addWidget(cmdStatistics, 3, 2);
    connect(cmdStatistics, &QPushButton::clicked, this, [this] { cmdStatistics_Click(); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    // The analysis runs while the panel is shown.
    connect(Check1, &QCheckBox::toggled, this,
            [this](bool on) { st.settings.displayMeasurements = on; });
    return meas;
}

// The results panel on the screen picture, hidden until the Display box shows it.
void frmMain::buildMeasurePanel()
{
    picMeasure = named(newScreenPanel(), QStringLiteral("picMeasure"),
                       tr("Results of the selected measurements"), tr("Measurement results"));
    picMeasure->setGeometry(measpanel::left, 496, measpanel::width, measpanel::height);
    picMeasure->setAutoFillBackground(true);
    // The background is already filled; the panel draws its frames on it.
    onEvent(picMeasure, QEvent::Paint, [this](QEvent*) {
        picMeasure_Paint();
        return true;
    });
    const QFont face = panelFont(picMeasure->font());
    for (int i = 0; i < 3; ++i) {
        const auto k = std::size_t(i);
        const int top = measpanel::rowTop[k];
        lblMeas[k] = placed(picMeasure, indexed("lblMeas", i), QString(), measpanel::lblMeasLeft,
                            top, measpanel::lblMeasWidth, 14);
        lblAnnoMark[k] = placed(picMeasure, indexed("lblAnnoMark", i), QString(),
                                measpanel::lblAnnoMarkLeft, top, measpanel::lblAnnoMarkWidth, 14);
        txtMeasCH1[k] = placed(picMeasure, indexed("txtMeasCH1", i), QString(),
                               measpanel::txtMeasCH1Left, top, measpanel::txtMeasWidth, 14);
        txtMeasCH2[k] = placed(picMeasure, indexed("txtMeasCH2", i), QString(),
                               measpanel::txtMeasCH2Left, top, measpanel::txtMeasWidth, 14);
        for (QLabel* l : {txtMeasCH1[k], txtMeasCH2[k]}) l->setAutoFillBackground(true);
        for (QLabel* l : {lblMeas[k], lblAnnoMark[k], txtMeasCH1[k], txtMeasCH2[k]})
            l->setFont(face);
    }
    picMeasure->hide();
}

void frmMain::makemeasurement()
{
    kamre::makemeasurement(st, st.settings.displayMeasurements);
}

void frmMain::showmeasurement()
{
    PanelControls c;
    for (std::size_t i = 0; i < 3; ++i) {
        c.cmbMeas[i] = cmbMeas[i]->currentText();
        c.chkMeasAnno[i] = chkMeasAnno[i]->isChecked();
    }
    c.Check1 = Check1->isChecked();
    c.ch1enable = channelShown(1);
    c.ch2enable = channelShown(2);
    c.picH = picH;

    panelModel = kamre::buildPanel(st, c, marks);
    marks = panelModel.marks;
    if (!panelModel.visible) {
        // Display box cleared: the panel goes away and its rows keep what they showed.
        picMeasure->hide();
        showTraceMeasurements();
        return;
    }

    for (std::size_t k = 0; k < 3; ++k) {
        const PanelRow& r = panelModel.row[k];
        lblMeas[k]->setText(r.lblMeas);
        lblAnnoMark[k]->setText(r.lblAnnoMark);
        txtMeasCH1[k]->setText(r.txtMeasCH1);
        txtMeasCH2[k]->setText(r.txtMeasCH2);
        for (QLabel* l : {lblMeas[k], lblAnnoMark[k], txtMeasCH1[k], txtMeasCH2[k]}) {
            l->setVisible(r.visible);
            l->update();
        }
    }
    picMeasure->move(measpanel::left, panelModel.top);
    picMeasure->show();
    // The frames follow the rows in use.
    picMeasure->update();
    showTraceMeasurements();
}

void frmMain::measurementInputs(ScreenInputs& in) const
{
    in.Check1 = Check1->isChecked();
    for (std::size_t i = 0; i < 3; ++i) {
        in.chkMeasAnno[i] = chkMeasAnno[i]->isChecked();
        in.cmbMeas[i] = cmbMeas[i]->currentIndex();
    }
    // The marks follow the row where the annotated slot's results are shown.
    if (panelModel.annotatedRow >= 0 && panelModel.annotatedRow < 3) {
        const auto r = static_cast<std::size_t>(panelModel.annotatedRow);
        in.annoTextCH1 = txtMeasCH1[r]->text();
        in.annoTextCH2 = txtMeasCH2[r]->text();
    } else {
        in.annoTextCH1 = in.annoTextCH2 = QStringLiteral("--- ");
    }
    const auto mark = [](const MeasMark& m) { return Mark{m.x1, m.y1, m.x2, m.y2}; };
    in.markCH1A = mark(marks.markCH1A);
    in.markCH1B = mark(marks.markCH1B);
    in.markCH2A = mark(marks.markCH2A);
    in.markCH2B = mark(marks.markCH2B);
}

bool frmMain::measurementsShown() const
{
    return Check1->isChecked();
}

void frmMain::colourMeasurePanel()
{
    setColors(picMeasure, st.colorgrid, st.colorbgnd);
}

void frmMain::colourMeasurements()
{
    for (QLabel* l : txtMeasCH1) setColors(l, st.colorch1, st.colordivbgnd);
    for (QLabel* l : txtMeasCH2) setColors(l, st.colorch2, st.colordivbgnd);
    for (QLabel* l : lblMeas) setColors(l, st.colorcursor, std::nullopt);
    for (QLabel* l : lblAnnoMark) setColors(l, st.colorcursor, std::nullopt);
}

void frmMain::repaintMeasurePanel()
{
    picMeasure->update();
}

void frmMain::applyMeasurementSetting(setup::SetupKey key)
{
    const PanelSettings& s = st.settings;
    switch (key) {
    case setup::SetupKey::displaymeas:
        setBox(Check1, s.displayMeasurements, [this] { Check1_Click(); });
        break;
    case setup::SetupKey::cmbmeas0:
    case setup::SetupKey::cmbmeas1:
    case setup::SetupKey::cmbmeas2: {
        const int i = int(key) - int(setup::SetupKey::cmbmeas0);
        selectEntry(cmbMeas[std::size_t(i)], s.measurement[std::size_t(i)],
                    [this, i] { cmbMeas_Click(i); });
        break;
    }
    case setup::SetupKey::chkmeasanno:
        // The boxes as the settings hold them (a reset clears them all).
        for (std::size_t i = 0; i < 3; ++i)
            if (chkMeasAnno[i]->isChecked() != bool(s.annotated[i]))
                setBox(chkMeasAnno[i], bool(s.annotated[i]),
                       [this, i] { chkMeasAnno_Click(int(i)); });
        break;
    default:
        break;
    }
}

void frmMain::loadAnnotation(int index)
{
    setBox(chkMeasAnno[std::size_t(index)], true, [this, index] { chkMeasAnno_Click(index); });
    chkMeasAnno_MouseDown(index); // as a left click's press
}

void frmMain::storeMeasurementSettings(PanelSettings& s) const
{
    s.displayMeasurements = Check1->isChecked();
    for (std::size_t i = 0; i < 3; ++i) {
        s.measurement[i] = cmbMeas[i]->currentIndex();
        s.annotated[i] = chkMeasAnno[i]->isChecked();
    }
}

void frmMain::chkMeasAnno_MouseDown(int Index)
{
    if (Index < 0 || Index > 2) return;
    std::array<bool, 3> checked{};
    for (std::size_t i = 0; i < 3; ++i) checked[i] = chkMeasAnno[i]->isChecked();
    checked = uncheckOtherAnnotations(Index, checked);
    // The pressed box itself toggles when the click completes, after this refresh.
    for (std::size_t i = 0; i < 3; ++i) chkMeasAnno[i]->setChecked(checked[i]);
    makemeasurement();
    showmeasurement();
    draw(255);
}

void frmMain::chkMeasAnno_Click(int Index)
{
    // A click has no refresh of its own: the star and the marks follow at the next refresh.
    // A box checked without the mouse (keyboard, set-up file) still clears the others, so that
    // at most one is ever checked; after a mouse-down they are clear already.
    if (Index < 0 || Index > 2 || !chkMeasAnno[std::size_t(Index)]->isChecked()) return;
    for (std::size_t i = 0; i < 3; ++i)
        if (i != std::size_t(Index)) chkMeasAnno[i]->setChecked(false);
}

void frmMain::cmbMeas_Click(int Index)
{
    // A new selection shows at the next refresh of the panel; the statistics of a slot whose
    // kind changes start again at once.
    if (Index < 0 || Index > 2) return;
    m_panel.setMeasurementSlot(Index, cmbMeas[std::size_t(Index)]->currentIndex());
}

void frmMain::cmdStatistics_Click()
{
    if (!m_statistics) m_statistics = new frmStatistics(m_session, this);
    m_statistics->showBeside(screenArea());
}

void frmMain::Check1_Click()
{
    // Analysis starts or stops with the next sweep; the panel appears or goes at the next
    // refresh.
}

void frmMain::picMeasure_Paint()
{
    std::vector<const QLabel*> results;
    for (std::size_t k = 0; k < 3; ++k)
        for (const QLabel* l : {txtMeasCH1[k], txtMeasCH2[k]}) results.push_back(l);
    paintResultsPanel(picMeasure, results, toQColor(st.colorgrid));
}

} // namespace kamre
