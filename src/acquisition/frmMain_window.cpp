// The main window's controls and their layout: the screen picture on the left with its labels,
// the front panel's groups on the right, as on the instrument.
#include "acquisition/frmMain.h"

#include "measure/MeasurementPanel.h"
#include "panel/TimeBase.h"
#include "panel/Vertical.h"
#include "widgets/PropertyStore.h"
#include "widgets/ThumbWheel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kamre {

namespace {

// Gives a control its object name and accessible name from the same string and hands the same
// pointer back with its own type, so that creating, naming and assigning fit in one expression. An
// empty tip leaves the tooltip unset.
template <typename W> W* named(W* w, const QString& name, const QString& tip = {})
{
    w->setObjectName(name);
    w->setAccessibleName(name);
    if (!tip.isEmpty()) w->setToolTip(tip);
    return w;
}

// The box is made without a parent. The group box becomes its parent, and so its owner, when the
// box is added to that group's layout; a box left out of a layout would stay a window of its own.
QCheckBox* checkBox(const QString& name, const QString& caption, const QString& tip)
{
    return named(new QCheckBox(caption), name, tip);
}

// Filling an empty combo box makes its first entry the current one, so a list made here starts at
// index 0, not at "nothing selected".
QComboBox* combo(const QString& name, const QStringList& items, const QString& tip)
{
    auto* c = named(new QComboBox, name, tip);
    c->addItems(items);
    return c;
}

// The width limit keeps the grid from stretching a box for a short number across the whole group;
// without it the units beside the boxes would be pushed to the far edge.
QLineEdit* textBox(const QString& name, const QString& text, const QString& tip)
{
    auto* e = named(new QLineEdit(text), name, tip);
    e->setMaximumWidth(80);
    return e;
}

// Ties a caption to the control it describes, for keyboard mnemonics and accessibility tools. The
// control must exist before the call, which is why the controls are created ahead of the addWidget
// calls that lay them out.
QLabel* buddy(const QString& caption, QWidget* w)
{
    auto* l = new QLabel(caption);
    l->setBuddy(w);
    return l;
}

// A label placed at a fixed spot of the screen picture.
QLabel* placed(QWidget* parent, const QString& name, const QString& text, int left, int top,
               int width, int height, const QString& tip = {})
{
    auto* l = named(new QLabel(text, parent), name, tip);
    l->setGeometry(left, top, width, height);
    return l;
}

// Works for a table of any element type with a Latin-1 member "text". The order is kept and no row
// is skipped, so an index in the combo box is also the index of the row in its table.
QStringList entries(const auto& table)
{
    QStringList l;
    for (const auto& e : table) l << QString::fromLatin1(e.text);
    return l;
}

} // namespace

// The image is the lasting copy of the screen; the widget only shows it. Both take their size from
// defaultPicW and defaultPicH, so one image pixel is one widget pixel, and coordinates in the
// image also serve for the labels placed on the widget.
ScreenPicture::ScreenPicture(QWidget* parent)
    : QWidget(parent), m_image(defaultPicW, defaultPicH, QImage::Format_RGB32)
{
    // A new QImage holds undefined pixels, so it must be filled before the first paint.
    m_image.fill(Qt::black);
    // The fixed size stops the layout from stretching the widget beyond the image. The attribute
    // below depends on it.
    setFixedSize(m_image.size());
    // Tells Qt not to clear the background before a paint, which avoids flicker. This holds only
    // as long as paintEvent covers the whole widget, as it does while image and widget have the
    // same size.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Copies the image and draws nothing of its own. A change to the image is therefore seen only
// after a repaint of this widget. The labels are child widgets, and Qt paints them over the
// picture without touching the image.
void ScreenPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

// The actions belong to the menu or menu bar that creates them, so the members are plain pointers
// that live as long as the window's menu bar.
void frmMain::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    mnuLoadSetup = file->addAction(QStringLiteral("Load Setup"));
    mnuLoadSetup->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    mnuSaveSetup = file->addAction(QStringLiteral("Save Setup"));
    mnuSaveSetup->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    mnuExportData = file->addAction(QStringLiteral("ExportData"));
    mnuExportData->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    file->addSeparator();
    mnuExit = file->addAction(QStringLiteral("Exit"));
    mnuExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    mnuExit->setObjectName(QStringLiteral("MenuExit"));

    QMenu* cal = menuBar()->addMenu(QStringLiteral("Calibration"));
    cmdcaloofset = cal->addAction(QStringLiteral("Software Calibrate Offset"));
    cmdcaloofset->setObjectName(QStringLiteral("cmdcaloofset"));
    // A checkable entry keeps its own on or off state and flips it before it emits triggered, so a
    // handler that asks isChecked sees the new state.
    cmdcaloofset->setCheckable(true);
    mnuEditCalibration = cal->addAction(QStringLiteral("Edit Calibration Data"));

    QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
    mnuSettings = options->addAction(QStringLiteral("Settings"));
    // Help and About are added to the bar itself and not to a menu, so one click triggers them.
    mnuHelp = menuBar()->addAction(QStringLiteral("Help"));
    mnuAbout = menuBar()->addAction(QStringLiteral("About"));

    // The lambdas drop the checked flag that triggered carries. Passing the window as context ends
    // each connection when the window is destroyed, so none can run on a dead object.
    connect(mnuExit, &QAction::triggered, this, [this] { MenuExit_Click(); });
    connect(mnuExportData, &QAction::triggered, this, [this] { ExportData_Click(); });
    connect(mnuHelp, &QAction::triggered, this, [this] { MenuHelp_Click(); });
    connect(mnuAbout, &QAction::triggered, this, [this] { MenuAbout_Click(); });
}

// Builds the picture and everything that lies on it. The labels are children of the picture at
// fixed pixel positions, outside any layout, so they move with it. It must run before the rest of
// the window is laid out, since picW, set here, gives the width of the trigger position strip.
void frmMain::buildScreen()
{
    Picture1 = named(new ScreenPicture, QStringLiteral("Picture1"),
                     tr("Oscilloscope screen: 10 x 8 divisions"));
    // Read from the image and not from the constants, so that the two members follow the image
    // actually made.
    picW = Picture1->image().width();
    picH = Picture1->image().height();
    QWidget* p = Picture1;
    lblDate =
        placed(p, QStringLiteral("lblDate"), QStringLiteral("01.01.2000, 00:00"), 32, 3, 121, 17);
    // The heading labels share the line at y 3 and are spaced so as not to overlap: this one ends
    // at 320 + 99 = 419, and the next begins at 424.
    lblC1 = placed(p, QStringLiteral("lblC1"), QStringLiteral("C1: "), 320, 3, 99, 17);
    lblC2 = placed(p, QStringLiteral("lblC2"), QStringLiteral("C2:"), 424, 3, 99, 17);
    centerfr =
        placed(p, QStringLiteral("centerfr"), QStringLiteral("Delta Cursor:"), 536, 3, 155, 17);
    // Both channel markers start at the same spot, near the left edge at y 269. Of overlapping
    // children the one created later lies on top, so CH2 covers CH1 until one of them is moved.
    ch1text = placed(p, QStringLiteral("ch1text"), QStringLiteral("CH1>"), 3, 269, 26, 12,
                     tr("CH1 position marker; drag it to move the trace"));
    ch2text = placed(p, QStringLiteral("ch2text"), QStringLiteral("CH2>"), 3, 269, 26, 12,
                     tr("CH2 position marker; drag it to move the trace"));
    trigertext = placed(p, QStringLiteral("trigertext"), QStringLiteral("<TR"), 675, 269, 25, 11,
                        tr("Trigger level marker; drag it to move the level"));
    for (QLabel* l : {ch1text, ch2text, trigertext}) {
        // The filled background keeps the trace from showing through the marker's letters.
        l->setAutoFillBackground(true);
        l->setCursor(Qt::SizeVerCursor);
        QFont f = l->font();
        // The size is set in pixels because the boxes are: a size in points grows with the
        // screen's resolution and could be cut off in a box 11 or 12 pixels high.
        f.setPixelSize(10);
        l->setFont(f);
        // A QLabel has no dragging of its own. With the filter, the marker's mouse events reach
        // the window's eventFilter first.
        l->installEventFilter(this);
    }
    // The texts along the lower edge stand in two lines, CH1 at y 535 and CH2 at y 553. These four
    // start empty.
    ch1vdivtext = placed(p, QStringLiteral("ch1vdivtext"), QString(), 40, 535, 105, 20);
    ch2vdivtext = placed(p, QStringLiteral("ch2vdivtext"), QString(), 40, 553, 105, 20);
    lblHorDelay1 = placed(p, QStringLiteral("lblHorDelay1"), QString(), 448, 535, 112, 20);
    lblHorDelay2 = placed(p, QStringLiteral("lblHorDelay2"), QString(), 448, 553, 112, 20);
    avglabel =
        placed(p, QStringLiteral("avglabel"), QStringLiteral("Filter Avg."), 172, 552, 84, 20);
    // An explicit hide is needed: a child that was never hidden appears together with its parent
    // when the window is shown.
    avglabel->hide();
    tdivtext = placed(p, QStringLiteral("tdivtext"), QStringLiteral("100ns/div"), 584, 553, 68, 20);

    picMeasure = named(new QWidget(p), QStringLiteral("picMeasure"), tr("Measurement results"));
    // Given in the picture's pixels, whereas the labels created below are children of the panel
    // and so are placed relative to its corner. Moving the panel moves its rows along.
    picMeasure->setGeometry(measpanel::left, 496, measpanel::width, measpanel::height);
    picMeasure->setAutoFillBackground(true);
    picMeasure->installEventFilter(this);
    for (int i = 0; i < 3; ++i) {
        // The row number becomes part of the object name: for i = 0 the labels are "lblMeas(0)",
        // "lblAnnoMark(0)" and so on. Code that finds controls by name depends on this form and on
        // counting from 0.
        const QString n = QStringLiteral("(%1)").arg(i);
        const int top = measpanel::rowTop[std::size_t(i)];
        lblMeas[std::size_t(i)] = placed(picMeasure, QStringLiteral("lblMeas") + n, QString(),
                                         measpanel::lblMeasLeft, top, measpanel::lblMeasWidth, 14);
        lblAnnoMark[std::size_t(i)] =
            placed(picMeasure, QStringLiteral("lblAnnoMark") + n, QString(),
                   measpanel::lblAnnoMarkLeft, top, measpanel::lblAnnoMarkWidth, 14);
        txtMeasCH1[std::size_t(i)] =
            placed(picMeasure, QStringLiteral("txtMeasCH1") + n, QString(),
                   measpanel::txtMeasCH1Left, top, measpanel::txtMeasWidth, 14);
        txtMeasCH2[std::size_t(i)] =
            placed(picMeasure, QStringLiteral("txtMeasCH2") + n, QString(),
                   measpanel::txtMeasCH2Left, top, measpanel::txtMeasWidth, 14);
        for (QLabel* l : {txtMeasCH1[std::size_t(i)], txtMeasCH2[std::size_t(i)]})
            l->setAutoFillBackground(true);
        // A small face, so that a result such as "9.995MHz " fits its box.
        for (QLabel* l : {lblMeas[std::size_t(i)], lblAnnoMark[std::size_t(i)],
                          txtMeasCH1[std::size_t(i)], txtMeasCH2[std::size_t(i)]}) {
            // font() gives a read-only reference, so the font is copied, changed and set again;
            // changing the copy alone would have no effect.
            QFont f = l->font();
            f.setPixelSize(10);
            l->setFont(f);
        }
    }
    // Hiding the panel hides its rows with it, so showing it needs one call and none for the
    // single labels.
    picMeasure->hide();
}

// Builds the groups of the front panel, each in its own block so that the short name g can be used
// again for its layout. The panel is returned without a parent; the caller's layout takes it over.
// No signal is connected here, so the start values set on the way run no handler from this
// function.
QWidget* frmMain::buildPanel()
{
    // The variable has the same name as the namespace panel. The calls written panel:: below still
    // reach the namespace, because a name before :: is looked up among namespaces and types only,
    // not variables.
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    // The row that holds the panel already has margins of 4 pixels; the grid adds none to them.
    grid->setContentsMargins(0, 0, 0, 0);

    // Acquisition: RUN, STOP, status, device.
    auto* acq = named(new QGroupBox(QStringLiteral("Acquisition")), QStringLiteral("fraAcquire"));
    {
        auto* g = new QGridLayout(acq);
        cmdstartsweep = named(new QPushButton(QStringLiteral("RUN")),
                              QStringLiteral("cmdstartsweep"), tr("Start acquisition"));
        cmdstop = named(new QPushButton(QStringLiteral("STOP")), QStringLiteral("cmdstop"),
                        tr("Stop acquisition"));
        textstatus = named(new QLineEdit(QStringLiteral("Idle  ")), QStringLiteral("textstatus"),
                           tr("Acquisition status"));
        // Read-only bars typing but would still let the box take the focus; the next line keeps it
        // out of the tab order as well. The program can still set its text.
        textstatus->setReadOnly(true);
        textstatus->setFocusPolicy(Qt::NoFocus);
        textstatus->setAlignment(Qt::AlignCenter);
        g->addWidget(cmdstartsweep, 0, 0);
        g->addWidget(cmdstop, 0, 1);
        g->addWidget(textstatus, 1, 0, 1, 2);
        // cmbDevice is not created in this function: it must exist before the panel is built, or
        // there would be nothing to put into the grid.
        g->addWidget(buddy(tr("Device"), cmbDevice), 2, 0);
        g->addWidget(cmbDevice, 2, 1);
    }

    auto* vert = named(new QGroupBox(QStringLiteral("VERTICAL")), QStringLiteral("fraVertical"));
    {
        auto* g = new QGridLayout(vert);
        // One list serves both channels, so equal indices in ch1vdiv and ch2vdiv mean the same
        // table row.
        const QStringList vdiv = entries(panel::voltsDivTable());
        ch1vdiv = combo(QStringLiteral("ch1vdiv"), vdiv, tr("CH1 volts per division"));
        ch2vdiv = combo(QStringLiteral("ch2vdiv"), vdiv, tr("CH2 volts per division"));
        ch1label = named(new QLabel(QStringLiteral("CH1")), QStringLiteral("ch1label"));
        ch2label = named(new QLabel(QStringLiteral("CH2")), QStringLiteral("ch2label"));
        ch1enable =
            checkBox(QStringLiteral("ch1enable"), QStringLiteral("On"), tr("Acquire and show CH1"));
        ch2enable =
            checkBox(QStringLiteral("ch2enable"), QStringLiteral("On"), tr("Acquire and show CH2"));
        invert1 = checkBox(QStringLiteral("invert1"), QStringLiteral("Invert"), tr("Invert CH1"));
        invert2 = checkBox(QStringLiteral("invert2"), QStringLiteral("Invert"), tr("Invert CH2"));
        inviatr1 = checkBox(QStringLiteral("inviatr1"), QStringLiteral("Input Via Trigger"),
                            tr("CH1 is fed through its trigger input (half sensitivity)"));
        inviatr2 = checkBox(QStringLiteral("inviatr2"), QStringLiteral("Input Via Trigger"),
                            tr("CH2 is fed through its trigger input (half sensitivity)"));
        ofsetch1 = named(new QLabel, QStringLiteral("ofsetch1"), tr("CH1 marker height in volts"));
        ofsetch2 = named(new QLabel, QStringLiteral("ofsetch2"), tr("CH2 marker height in volts"));
        ch1enable->setChecked(true);
        ch2enable->setChecked(true);
        // These captions are kept as members and need names of their own, so they are tied to
        // their controls directly and not made by buddy().
        ch1label->setBuddy(ch1vdiv);
        ch2label->setBuddy(ch2vdiv);
        g->addWidget(ch1label, 0, 0);
        g->addWidget(ch1vdiv, 0, 1);
        g->addWidget(ch1enable, 0, 2);
        g->addWidget(ofsetch1, 0, 3);
        g->addWidget(invert1, 1, 1);
        g->addWidget(inviatr1, 1, 2, 1, 2);
        g->addWidget(ch2label, 2, 0);
        g->addWidget(ch2vdiv, 2, 1);
        g->addWidget(ch2enable, 2, 2);
        g->addWidget(ofsetch2, 2, 3);
        g->addWidget(invert2, 3, 1);
        g->addWidget(inviatr2, 3, 2, 1, 2);
    }

    auto* hor = named(new QGroupBox(QStringLiteral("HORIZONTAL")), QStringLiteral("fraHorizontal"));
    {
        auto* g = new QGridLayout(hor);
        seltimediv = combo(QStringLiteral("seltimediv"), entries(panel::timeBaseTable()),
                           tr("Time per division"));
        psofsetch1 = textBox(QStringLiteral("psofsetch1"), QStringLiteral("0"),
                             tr("Additional CH1 delay in picoseconds; Enter applies it"));
        psofsetch2 = textBox(QStringLiteral("psofsetch2"), QStringLiteral("0"),
                             tr("Additional CH2 delay in picoseconds; Enter applies it"));
        // The wheel boxes have no caption; the tooltip and the accessible name are all that tells
        // them apart from other boxes.
        slenps1 =
            checkBox(QStringLiteral("slenps1"), QString(), tr("The wheel moves the CH1 delay"));
        slenps2 =
            checkBox(QStringLiteral("slenps2"), QString(), tr("The wheel moves the CH2 delay"));
        delaytrttdis = textBox(QStringLiteral("delaytrttdis"), QStringLiteral("0"),
                               tr("Time of the trigger position mark, in picoseconds"));
        g->addWidget(buddy(tr("Time/div"), seltimediv), 0, 0);
        g->addWidget(seltimediv, 0, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Additional Delay")), 1, 0, 1, 4);
        g->addWidget(buddy(QStringLiteral("CH1"), psofsetch1), 2, 0);
        g->addWidget(psofsetch1, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("ps")), 2, 2);
        g->addWidget(slenps1, 2, 3);
        g->addWidget(buddy(QStringLiteral("CH2"), psofsetch2), 3, 0);
        g->addWidget(psofsetch2, 3, 1);
        g->addWidget(new QLabel(QStringLiteral("ps")), 3, 2);
        g->addWidget(slenps2, 3, 3);
        g->addWidget(buddy(tr("Trigger pos."), delaytrttdis), 4, 0);
        g->addWidget(delaytrttdis, 4, 1);
        g->addWidget(new QLabel(QStringLiteral("ps")), 4, 2);
    }

    auto* trig = named(new QGroupBox(QStringLiteral("TRIGGER")), QStringLiteral("fraTrigger"));
    {
        auto* g = new QGridLayout(trig);
        // The order counts: index 0 is TRIG1 and index 1 is TRIG2, and likewise Positive and
        // Negative below. Code that works with the index relies on it.
        trigsource = combo(QStringLiteral("trigsource"), {"TRIG1", "TRIG2"}, tr("Trigger input"));
        trigeredge =
            combo(QStringLiteral("trigeredge"), {"Positive", "Negative"}, tr("Trigger edge"));
        shyst =
            named(new QSlider(Qt::Horizontal), QStringLiteral("shyst"), tr("Trigger hysteresis"));
        // The slider itself holds its value within 0 to 200, and starts at 0.
        shyst->setRange(0, 200);
        trtout = textBox(QStringLiteral("trtout"), QStringLiteral("65000"),
                         tr("Trigger time-out, 10 to 65535"));
        trzero = named(new QPushButton(QStringLiteral("set to zero")), QStringLiteral("trzero"),
                       tr("Put the trigger level at 0 V"));
        trlevelmv = named(new QLabel(QStringLiteral("0mV")), QStringLiteral("trlevelmv"),
                          tr("Trigger level"));
        g->addWidget(buddy(tr("Source"), trigsource), 0, 0);
        g->addWidget(trigsource, 0, 1);
        g->addWidget(buddy(tr("Edge"), trigeredge), 1, 0);
        g->addWidget(trigeredge, 1, 1);
        g->addWidget(buddy(tr("Hysteresis"), shyst), 2, 0);
        g->addWidget(shyst, 2, 1);
        g->addWidget(buddy(tr("Time-out"), trtout), 3, 0);
        g->addWidget(trtout, 3, 1);
        g->addWidget(trlevelmv, 4, 0);
        g->addWidget(trzero, 4, 1);
    }

    auto* disp = named(new QGroupBox(QStringLiteral("Display")), QStringLiteral("fraDisplay"));
    {
        auto* g = new QGridLayout(disp);
        persist = checkBox(QStringLiteral("persist"), QStringLiteral("Persistence"),
                           tr("Show the previous sweeps fading"));
        eyeon = checkBox(QStringLiteral("eyeon"), QStringLiteral("Draw Dot"),
                         tr("Draw the traces as dots"));
        gridenable = checkBox(QStringLiteral("gridenable"), QStringLiteral("Grid On"),
                              tr("Show the graticule"));
        // Check boxes start cleared, so the graticule has to be switched on here to show from the
        // start.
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
    }

    auto* adjust = named(new QGroupBox(QStringLiteral("Adjust")), QStringLiteral("fraAdjust"));
    {
        auto* g = new QVBoxLayout(adjust);
        // A bare tab bar without pages: it serves as a selector only. It starts empty, and so does
        // TabStrip3 below.
        TabStrip2 = named(new QTabBar, QStringLiteral("TabStrip2"), tr("What the wheel moves"));
        TabStrip2->setExpanding(false);
        TabStrip2->setDrawBase(false);
        // Without scroll buttons and with no shortening of the texts, each tab stays in full view.
        // The price is a bar as wide as its tabs together, which is what the grid has to make room
        // for.
        TabStrip2->setUsesScrollButtons(false);
        TabStrip2->setElideMode(Qt::ElideNone);
        // The panel's wheel as it was laid out: Max 32767, Value 0, ribs 12 pixels wide.
        PropertyStore stored;
        // The store is filled first, because the wheel is constructed from it; a value set in the
        // store after that line cannot reach the constructor.
        stored.set(ThumbWheel::keyMax, 32767);
        stored.set(ThumbWheel::keyValue, 0);
        stored.set(ThumbWheel::keyTrackWidth, 12);
        Slider1 = new ThumbWheel(stored);
        Slider1->setObjectName(QStringLiteral("Slider1"));
        Slider1->setAccessibleName(QStringLiteral("Slider1"));
        Slider1->setToolTip(tr("Position wheel: drag it or use its arrows"));
        g->addWidget(TabStrip2);
        g->addWidget(Slider1);
    }

    auto* cursor = named(new QGroupBox(QStringLiteral("Cursor")), QStringLiteral("fraCursor"));
    {
        auto* g = new QVBoxLayout(cursor);
        combocursorselect = combo(QStringLiteral("combocursorselect"), {"CH1", "CH2"},
                                  tr("Channel the cursors measure"));
        TabStrip3 = named(new QTabBar, QStringLiteral("TabStrip3"), tr("Cursor type"));
        TabStrip3->setExpanding(false);
        TabStrip3->setUsesScrollButtons(false);
        TabStrip3->setElideMode(Qt::ElideNone);
        g->addWidget(combocursorselect);
        g->addWidget(TabStrip3);
    }

    auto* meas =
        named(new QGroupBox(QStringLiteral("Measurement")), QStringLiteral("fraMeasurement"));
    {
        auto* g = new QGridLayout(meas);
        Check1 = checkBox(QStringLiteral("Check1"), QStringLiteral("Display"),
                          tr("Show the measurement panel"));
        for (int i = 0; i < 3; ++i) {
            const QString n = QStringLiteral("(%1)").arg(i);
            // Names count from 0 and the texts for the user from 1: for i = 0 the box is
            // "cmbMeas(0)" and its tip reads "Measurement 1".
            cmbMeas[std::size_t(i)] = combo(QStringLiteral("cmbMeas") + n, cmbMeasEntries(),
                                            tr("Measurement %1").arg(i + 1));
            chkMeasAnno[std::size_t(i)] =
                checkBox(QStringLiteral("chkMeasAnno") + n, QStringLiteral("Annotation"),
                         tr("Mark measurement %1 on the screen").arg(i + 1));
            chkMeasAnno[std::size_t(i)]->installEventFilter(this);
            g->addWidget(cmbMeas[std::size_t(i)], i, 0);
            g->addWidget(chkMeasAnno[std::size_t(i)], i, 1);
        }
        // The loop fills grid rows 0 to 2, so this box goes into row 3, below them.
        g->addWidget(Check1, 3, 0);
    }

    // The wheel's tabs need the whole width: up to six of them.
    grid->addWidget(acq, 0, 0);
    grid->addWidget(vert, 0, 1);
    grid->addWidget(hor, 1, 0);
    grid->addWidget(trig, 1, 1);
    grid->addWidget(adjust, 2, 0, 1, 2);
    grid->addWidget(cursor, 3, 0);
    // Spans rows 3 and 4, so the taller measurement group stands beside the cursor group and the
    // display group together.
    grid->addWidget(meas, 3, 1, 2, 1);
    grid->addWidget(disp, 4, 0);
    // Row 5 holds nothing and is the only one with a stretch factor, so it takes up spare height
    // and the groups stay together at the top.
    grid->setRowStretch(5, 1);
    return panel;
}

// Puts the window together; the order matters. buildScreen sets picW and creates Picture1, which
// the left column needs, and buildPanel creates the RUN and STOP buttons, which must exist before
// they are connected at the end.
void frmMain::buildWindow()
{
    buildMenus();
    buildScreen();
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    auto* screenColumn = new QVBoxLayout;
    fraTrigPos = named(new QWidget, QStringLiteral("fraTrigPos"));
    // As wide as the picture and in the same column, so an x position in the strip is the same x
    // position in the picture below it.
    fraTrigPos->setFixedSize(picW, 12);
    ltp2 = named(new QLabel(QStringLiteral("T"), fraTrigPos), QStringLiteral("ltp2"),
                 tr("Trigger position mark"));
    // The mark is 8 pixels wide and starts at x 32, so its middle is at 32 + 4 = 36.
    ltp2->setGeometry(32, 0, 8, 12);
    screenColumn->addWidget(fraTrigPos);
    screenColumn->addWidget(Picture1);
    // Takes the spare height below the picture, so that strip and picture stay directly under each
    // other when the window grows.
    screenColumn->addStretch();
    row->addLayout(screenColumn);
    // The stretch factor of 1 gives extra width to the panel; the screen column has none and a
    // fixed size picture.
    row->addWidget(buildPanel(), 1);
    // The window takes over the central widget, and through the layouts the widgets made without a
    // parent belong to it, so they are deleted with the window.
    setCentralWidget(central);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A repeating timer with a tick every 100 ms, at most about ten a second. It is only prepared
    // here: no tick comes until it is started.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(cmdstartsweep, &QPushButton::clicked, this, [this] { cmdstartsweep_Click(); });
    connect(cmdstop, &QPushButton::clicked, this, [this] { cmdstop_Click(); });
}

} // namespace kamre
