// The main window's controls and their layout: screen picture on the left, the front panel's
// groups on the right, as on the instrument.
#include "acquisition/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace kamre {

namespace {

template <typename W> W* named(W* w, const QString& name, const QString& tip)
{
    w->setObjectName(name);
    w->setAccessibleName(name);
    if (!tip.isEmpty()) w->setToolTip(tip);
    return w;
}

QCheckBox* checkBox(const QString& name, const QString& caption, const QString& tip)
{
    return named(new QCheckBox(caption), name, tip);
}

QComboBox* combo(const QString& name, const QStringList& items, const QString& tip)
{
    auto* c = named(new QComboBox, name, tip);
    c->addItems(items);
    return c;
}

QLineEdit* textBox(const QString& name, const QString& text, const QString& tip)
{
    auto* e = named(new QLineEdit(text), name, tip);
    e->setMaximumWidth(90);
    return e;
}

QLabel* buddy(const QString& caption, QWidget* w)
{
    auto* l = new QLabel(caption);
    l->setBuddy(w);
    return l;
}

} // namespace

const QStringList& voltsPerDivEntries()
{
    static const QStringList l = {"1V", "0.5V", "0.2V", "0.1V", "50mV", "20mV", "10mV"};
    return l;
}

const QStringList& timePerDivEntries()
{
    static const QStringList l = {
        "100us/div", "50us/div",  "20us/div",  "10us/div",  "5us/div",  "2us/div",
        "1us/div",   "500ns/div", "200ns/div", "100ns/div", "50ns/div", "20ns/div",
        "10ns/div",  "5ns/div",   "2ns/div",   "1ns/div",   "500ps/div", "200ps/div",
        "100ps/div", "50ps/div",  "25ps/div"};
    return l;
}

QGroupBox* frmMain::buildVertical()
{
    auto* g = named(new QGroupBox(QStringLiteral("VERTICAL")), QStringLiteral("fraVertical"), {});
    auto* grid = new QGridLayout(g);
    ch1vdiv = combo(QStringLiteral("ch1vdiv"), voltsPerDivEntries(), tr("CH1 volts per division"));
    ch2vdiv = combo(QStringLiteral("ch2vdiv"), voltsPerDivEntries(), tr("CH2 volts per division"));
    ch1enable = checkBox(QStringLiteral("ch1enable"), QStringLiteral("CH1"), tr("Show and acquire CH1"));
    ch2enable = checkBox(QStringLiteral("ch2enable"), QStringLiteral("CH2"), tr("Show and acquire CH2"));
    invert1 = checkBox(QStringLiteral("invert1"), QStringLiteral("Invert"), tr("Invert CH1"));
    invert2 = checkBox(QStringLiteral("invert2"), QStringLiteral("Invert"), tr("Invert CH2"));
    inviatr1 = checkBox(QStringLiteral("inviatr1"), QStringLiteral("Input Via Trigger"),
                        tr("CH1 signal taken through the trigger input (half sensitivity)"));
    inviatr2 = checkBox(QStringLiteral("inviatr2"), QStringLiteral("Input Via Trigger"),
                        tr("CH2 signal taken through the trigger input (half sensitivity)"));
    ch1enable->setChecked(true);
    ch2enable->setChecked(true);
    grid->addWidget(ch1enable, 0, 0);
    grid->addWidget(ch1vdiv, 0, 1);
    grid->addWidget(invert1, 1, 0);
    grid->addWidget(inviatr1, 1, 1);
    grid->addWidget(ch2enable, 2, 0);
    grid->addWidget(ch2vdiv, 2, 1);
    grid->addWidget(invert2, 3, 0);
    grid->addWidget(inviatr2, 3, 1);
    return g;
}

QGroupBox* frmMain::buildHorizontal()
{
    auto* g = named(new QGroupBox(QStringLiteral("HORIZONTAL")), QStringLiteral("fraHorizontal"), {});
    auto* form = new QFormLayout(g);
    seltimediv = combo(QStringLiteral("seltimediv"), timePerDivEntries(), tr("Time per division"));
    psofsetch1 = textBox(QStringLiteral("psofsetch1"), QStringLiteral("0"),
                         tr("Additional CH1 delay in picoseconds; Enter applies it"));
    psofsetch2 = textBox(QStringLiteral("psofsetch2"), QStringLiteral("0"),
                         tr("Additional CH2 delay in picoseconds; Enter applies it"));
    delaytrttdis = textBox(QStringLiteral("delaytrttdis"), QStringLiteral("0"),
                           tr("Trigger position mark, in picoseconds"));
    form->addRow(buddy(tr("Time/div"), seltimediv), seltimediv);
    form->addRow(buddy(tr("Additional Delay CH1 (ps)"), psofsetch1), psofsetch1);
    form->addRow(buddy(tr("Additional Delay CH2 (ps)"), psofsetch2), psofsetch2);
    form->addRow(buddy(tr("Trigger position (ps)"), delaytrttdis), delaytrttdis);
    return g;
}

QGroupBox* frmMain::buildTrigger()
{
    auto* g = named(new QGroupBox(QStringLiteral("TRIGGER")), QStringLiteral("fraTrigger"), {});
    auto* form = new QFormLayout(g);
    trigsource = combo(QStringLiteral("trigsource"), {"TRIG1", "TRIG2"}, tr("Trigger input"));
    trigeredge = combo(QStringLiteral("trigeredge"), {"Positive", "Negative"}, tr("Trigger edge"));
    shyst = named(new QSlider(Qt::Horizontal), QStringLiteral("shyst"), tr("Trigger hysteresis"));
    shyst->setRange(0, 200);
    trtout = textBox(QStringLiteral("trtout"), QStringLiteral("65000"),
                     tr("Trigger time-out (10..65535)"));
    form->addRow(buddy(tr("Source"), trigsource), trigsource);
    form->addRow(buddy(tr("Edge"), trigeredge), trigeredge);
    form->addRow(buddy(tr("Hysteresis"), shyst), shyst);
    form->addRow(buddy(tr("Time-out"), trtout), trtout);
    return g;
}

QGroupBox* frmMain::buildAcquire()
{
    auto* g = named(new QGroupBox(QStringLiteral("Acquisition")), QStringLiteral("fraAcquire"), {});
    auto* grid = new QGridLayout(g);
    cmdstartsweep = named(new QPushButton(QStringLiteral("RUN")), QStringLiteral("cmdstartsweep"),
                          tr("Start acquisition"));
    cmdstop = named(new QPushButton(QStringLiteral("STOP")), QStringLiteral("cmdstop"),
                    tr("Stop acquisition"));
    textstatus = named(new QLineEdit(QStringLiteral("Idle  ")), QStringLiteral("textstatus"),
                       tr("Acquisition status"));
    textstatus->setReadOnly(true);
    textstatus->setFocusPolicy(Qt::NoFocus);
    average = checkBox(QStringLiteral("average"), QStringLiteral("Filter Avg."),
                       tr("Averaging in the instrument"));
    adcspeed = checkBox(QStringLiteral("adcspeed"), QStringLiteral("Speed opt."),
                        tr("Faster conversion in the instrument"));
    grid->addWidget(cmdstartsweep, 0, 0);
    grid->addWidget(cmdstop, 0, 1);
    grid->addWidget(textstatus, 1, 0, 1, 2);
    grid->addWidget(average, 2, 0);
    grid->addWidget(adcspeed, 2, 1);
    grid->addWidget(buddy(tr("Device"), cmbDevice), 3, 0);
    grid->addWidget(cmbDevice, 3, 1);
    connect(cmdstartsweep, &QPushButton::clicked, this, [this] { cmdstartsweep_Click(); });
    connect(cmdstop, &QPushButton::clicked, this, [this] { cmdstop_Click(); });
    return g;
}

void frmMain::buildWindow()
{
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    auto* screenColumn = new QVBoxLayout;
    lblDate = named(new QLabel(QStringLiteral("01.01.2000, 00:00")), QStringLiteral("lblDate"), {});
    ch1vdivtext = named(new QLabel, QStringLiteral("ch1vdivtext"), {});
    ch2vdivtext = named(new QLabel, QStringLiteral("ch2vdivtext"), {});
    tdivtext = named(new QLabel(QStringLiteral("100ns/div")), QStringLiteral("tdivtext"), {});
    ltp2 = named(new QLabel(QStringLiteral("T")), QStringLiteral("ltp2"), tr("Trigger position"));
    screenColumn->addWidget(lblDate);
    screenColumn->addWidget(ch1vdivtext);
    screenColumn->addWidget(ch2vdivtext);
    screenColumn->addWidget(tdivtext);
    screenColumn->addWidget(ltp2);
    screenColumn->addStretch();
    row->addLayout(screenColumn, 1);

    auto* panel = new QVBoxLayout;
    panel->addWidget(buildAcquire());
    panel->addWidget(buildVertical());
    panel->addWidget(buildHorizontal());
    panel->addWidget(buildTrigger());
    panel->addStretch();
    row->addLayout(panel);
    setCentralWidget(central);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

} // namespace kamre
