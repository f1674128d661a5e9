// The calibration window's frames and handlers: the record's boxes and transfers, the guided
// calibrations over the main window's front panel, and the linearity start.
#include "windows/frmcalibration.h"

#include "calibration/CalBackup.h"
#include "calibration/CalTransfer.h"
#include "calibration/LinearityRun.h"
#include "device/CommandSlots.h"
#include "frontpanel/Session.h"
#include "host/Host.h"
#include "panel/Vertical.h"
#include "state/InstrumentState.h"
#include "state/ScopeState.h"
#include "util/Rounding.h"
#include "windows/ControlFactory.h"
#include "windows/UserAction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kamre {

namespace {

const QString kReadTitle = QStringLiteral("Read Calibration Data");
const QString kWriteTitle = QStringLiteral("Write Calibration Data");
const QString kRestoreTitle = QStringLiteral("Restore Calibration Data");
// Caption text for the offset and gain frames. No check in this class reads these two strings, so
// editing them changes what is displayed and not what is accepted.
const QString kOffsetRange = QStringLiteral("Cal Data Range = 1800 - 2400");
const QString kGainRange = QStringLiteral("Cal Data Range : 9000-11000");

// What a word is called in a message: its field's name, or the ID it is.
QString wordName(std::int32_t address)
{
    // The IDs are sorted out first because they are not calibration fields. What remains must be a
    // calibration address: the first one gives index 0, while one below it would wrap round to a
    // huge index in the cast.
    if (address == kHardwareIdAddress) return QStringLiteral("the hardware ID");
    if (address == kFirmwareIdAddress) return QStringLiteral("the firmware ID");
    return calFieldName(std::size_t(address - kCalFirstAddress));
}

QString hex(std::int32_t address)
{
    // The prefix is added separately so that toUpper() reaches the digits alone: 255 becomes
    // "0xFF", not "0XFF".
    return QStringLiteral("0x") + QString::number(address, 16).toUpper();
}

// The position of a volts/div entry in its list; -1 for none.
int vdivIndex(const QString& text)
{
    const auto& table = panel::voltsDivTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (text == QLatin1String(table[i].text)) return int(i);
    return -1;
}

} // namespace

frmcalibration::frmcalibration(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), m_panel(session.panel()), m_acq(session.acquisition()),
      st(session.state()), m_link(session.link()), m_host(session.host())
{
    setObjectName(QStringLiteral("frmcalibration"));
    setWindowTitle(QStringLiteral("Orlix - KAMRE  Calibration"));
    m_valid.fill(true);

    auto* frames = new QHBoxLayout;
    frames->addWidget(buildOffsetFrame());
    frames->addWidget(buildGainFrame());
    frames->addWidget(buildHorizontalFrame());
    auto* column = new QVBoxLayout(this);
    column->addLayout(frames);
    column->addWidget(buildBottomRow());
    m_validPalette = cald[0]->palette();

    m_setupButtons = {cmdsetforcalgainl,  cmdsetforcalgainl2,   cmdsetforcalgainh,
                      cmdsetforcalgainh2, cmdsetforcall,        cmdsetforcalh,
                      cmdsetforcalhscale, cmdsetforlinearitycal};
    m_calibrateButtons = {cmdcalgain,   cmdcalg2l,    cmdcalgain1h, cmdcalgain2h,
                          cmdcaoffsetl, cmdcaoffseth, cmdcaltb,     cmdcalint};
    const std::array<void (frmcalibration::*)(), 2 * kSetupCount + 4> handlers = {
        &frmcalibration::cmdsetforcalgainl_Click,  &frmcalibration::cmdsetforcalgainl2_Click,
        &frmcalibration::cmdsetforcalgainh_Click,  &frmcalibration::cmdsetforcalgainh2_Click,
        &frmcalibration::cmdsetforcall_Click,      &frmcalibration::cmdsetforcalh_Click,
        &frmcalibration::cmdsetforcalhscale_Click, &frmcalibration::cmdsetforlinearitycal_Click,
        &frmcalibration::cmdcalgain_Click,         &frmcalibration::cmdcalg2l_Click,
        &frmcalibration::cmdcalgain1h_Click,       &frmcalibration::cmdcalgain2h_Click,
        &frmcalibration::cmdcaoffsetl_Click,       &frmcalibration::cmdcaoffseth_Click,
        &frmcalibration::cmdcaltb_Click,           &frmcalibration::cmdcalint_Click,
        &frmcalibration::cmdsetalltodefault_Click, &frmcalibration::cmdreadcald_Click,
        &frmcalibration::cmdwritecal_Click,        &frmcalibration::cmdrestorebackup_Click};
    const std::array<QPushButton*, 2 * kSetupCount + 4> buttons = {
        cmdsetforcalgainl,  cmdsetforcalgainl2, cmdsetforcalgainh,  cmdsetforcalgainh2,
        cmdsetforcall,      cmdsetforcalh,      cmdsetforcalhscale, cmdsetforlinearitycal,
        cmdcalgain,         cmdcalg2l,          cmdcalgain1h,       cmdcalgain2h,
        cmdcaoffsetl,       cmdcaoffseth,       cmdcaltb,           cmdcalint,
        cmdsetalltodefault, cmdreadcald,        cmdwritecal,        cmdrestorebackup};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        connect(buttons[i], &QPushButton::clicked, this, [this, h = handlers[i]] { (this->*h)(); });
    connect(cmdclose, &QPushButton::clicked, this, &QWidget::close);
    for (std::size_t i = 0; i < kCalWords; ++i)
        connect(cald[i], &QLineEdit::textChanged, this, [this, i] { cald_Change(int(i)); });
}

// ---- construction ----

QLineEdit* frmcalibration::wordBox(std::size_t index, const QString& tip)
{
    // A reference into cald, so the assignment below stores the new box under its word index,
    // where cald_Change(), showWord() and the write look for it.
    QLineEdit*& box = cald[index];
    box = textBox(indexed("cald", int(index)), QStringLiteral("0"), tip, calFieldName(index));
    return box;
}

QPushButton* frmcalibration::button(const QString& name, const QString& caption, const QString& tip,
                                    const QString& spoken)
{
    return named(new QPushButton(caption), name, tip, spoken);
}

// The name of the calibration goes into both the tip and the spoken name, because captions repeat:
// four buttons of the gain frame read "Set Cal" and could not be told apart by ear.
QPushButton* frmcalibration::setupButton(const char* name, const char* caption,
                                         const QString& calibration)
{
    return button(QString::fromLatin1(name), QString::fromLatin1(caption),
                  tr("Set the front panel up for the %1").arg(calibration),
                  tr("Set up the %1").arg(calibration));
}

void frmcalibration::addWordRow(QGridLayout* g, int r, const char* caption, CalField ch1,
                                CalField ch2, const char* headSuffix, const QString& tip)
{
    // Drops the leading "@" for use inside a sentence: "@200mV/div" gives "200mV/div". A caption
    // must therefore start with one character that can be dropped.
    const QString range = QString::fromLatin1(caption).mid(1);
    g->addWidget(new QLabel(QString::fromLatin1(caption)), r, 0);
    const CalField fields[] = {ch1, ch2};
    // Column 0 holds the scale. CH1 gets its label in column 1 and its box in 2, CH2 in 3 and 4.
    for (int c = 0; c < 2; ++c) {
        const QString channel = QStringLiteral("CH%1").arg(c + 1);
        QLineEdit* box = wordBox(fields[c], tip.arg(channel, range));
        g->addWidget(buddy(channel + QString::fromLatin1(headSuffix), box), r, 1 + 2 * c);
        g->addWidget(box, r, 2 + 2 * c);
    }
}

void frmcalibration::addButtonRow(QGridLayout* g, int r, QPushButton* under1, QPushButton* under2)
{
    // Each button spans two columns, 1 and 2 or 3 and 4, and so sits under the label and the box
    // of one channel.
    g->addWidget(under1, r, 1, 1, 2);
    g->addWidget(under2, r, 3, 1, 2);
}

QGroupBox* frmcalibration::buildOffsetFrame()
{
    auto* frame =
        named(new QGroupBox(QStringLiteral("Vertical Offset")), QStringLiteral("fraCalOffset"));
    auto* g = new QGridLayout(frame);
    // One pair of buttons per scale serves both channels, since calibrateOffset() computes both
    // words in one go. The row below the boxes therefore holds setup on the left and calibrate on
    // the right, unlike the gain frame, where a row holds the same action for CH1 and CH2.
    cmdsetforcall =
        setupButton("cmdsetforcall", "Set for CalL", tr("offset calibration at 200mV/div"));
    cmdcaoffsetl = button(QStringLiteral("cmdcaoffsetl"), QStringLiteral("Cal. OffsetL"),
                          tr("Compute both channels' offset words at 200 mV/div from the mean"),
                          tr("Calibrate the offsets at 200mV/div"));
    cmdsetforcalh =
        setupButton("cmdsetforcalh", "Set for CalH", tr("offset calibration at 50mV/div"));
    cmdcaoffseth = button(QStringLiteral("cmdcaoffseth"), QStringLiteral("Cal. OffsetH"),
                          tr("Compute both channels' offset words at 50 mV/div from the mean"),
                          tr("Calibrate the offsets at 50mV/div"));
    const QString tip = tr("%1 offset word at %2, 2048 is none");
    g->addWidget(new QLabel(QStringLiteral("SCALE")), 0, 1, 1, 4, Qt::AlignCenter);
    addWordRow(g, 1, "@200mV/div", CalOffsetCH1Low, CalOffsetCH2Low, " ", tip);
    addButtonRow(g, 2, cmdsetforcall, cmdcaoffsetl);
    addWordRow(g, 3, "@50mV/div", CalOffsetCH1High, CalOffsetCH2High, " ", tip);
    addButtonRow(g, 4, cmdsetforcalh, cmdcaoffseth);
    g->addWidget(new QLabel(kOffsetRange), 5, 0, 1, 5);
    g->setRowStretch(6, 1);
    return frame;
}

QGroupBox* frmcalibration::buildGainFrame()
{
    auto* frame =
        named(new QGroupBox(QStringLiteral("Vertical Gain")), QStringLiteral("fraCalGain"));
    auto* g = new QGridLayout(frame);
    // Keeps the wording of the four calibrate buttons in one place; they differ in name, caption
    // and the word they compute.
    const auto calibrate = [this](const char* name, const char* caption, const QString& what) {
        return button(QString::fromLatin1(name), QString::fromLatin1(caption),
                      tr("Compute the %1 word from the measured peak-to-peak voltage").arg(what),
                      tr("Calibrate the %1").arg(what));
    };
    cmdsetforcalgainl =
        setupButton("cmdsetforcalgainl", "Set Cal", tr("CH1 gain calibration at 200mV/div"));
    cmdcalgain = calibrate("cmdcalgain", "Cal GL1", tr("CH1 gain at 200mV/div"));
    cmdsetforcalgainl2 =
        setupButton("cmdsetforcalgainl2", "Set Cal", tr("CH2 gain calibration at 200mV/div"));
    cmdcalg2l = calibrate("cmdcalg2l", "Cal GL2", tr("CH2 gain at 200mV/div"));
    cmdsetforcalgainh =
        setupButton("cmdsetforcalgainh", "Set Cal", tr("CH1 gain calibration at 50mV/div"));
    cmdcalgain1h = calibrate("cmdcalgain1h", "Cal GH1", tr("CH1 gain at 50mV/div"));
    cmdsetforcalgainh2 =
        setupButton("cmdsetforcalgainh2", "Set Cal", tr("CH2 gain calibration at 50mV/div"));
    cmdcalgain2h = calibrate("cmdcalgain2h", "Cal GH2", tr("CH2 gain at 50mV/div"));

    // Each box with its "Set Cal" button above its calibrate button.
    const QString tip = tr("%1 gain word at %2, 10000 is nominal");
    g->addWidget(new QLabel(QStringLiteral("SCALE")), 0, 1, 1, 4, Qt::AlignCenter);
    addWordRow(g, 1, "@200mV/div", CalGainCH1Low, CalGainCH2Low, "", tip);
    addButtonRow(g, 2, cmdsetforcalgainl, cmdsetforcalgainl2);
    addButtonRow(g, 3, cmdcalgain, cmdcalg2l);
    addWordRow(g, 4, "@50mV/div", CalGainCH1High, CalGainCH2High, "", tip);
    addButtonRow(g, 5, cmdsetforcalgainh, cmdsetforcalgainh2);
    addButtonRow(g, 6, cmdcalgain1h, cmdcalgain2h);
    g->addWidget(new QLabel(kGainRange), 7, 0, 1, 5);
    g->setRowStretch(8, 1);
    return frame;
}

QGroupBox* frmcalibration::buildHorizontalFrame()
{
    auto* frame =
        named(new QGroupBox(QStringLiteral("Horizontal")), QStringLiteral("fraCalHorizontal"));
    auto* g = new QGridLayout(frame);
    // These three boxes are created here and placed further down through cald. The order matters:
    // until wordBox() has run for an index, there is no box to add to the grid.
    wordBox(CalTimebaseScale, tr("Time-base scale word, 10000 is nominal"));
    wordBox(CalBridgeOffset, tr("Bridge offset at 8 ns: the offset is -100 ps plus this word"));
    wordBox(CalAdcDelay, tr("ADC delay word, 50 to 200, nominal 70"));
    cmdsetforcalhscale =
        setupButton("cmdsetforcalhscale", "Set for Cal GL", tr("time base scale calibration"));
    cmdcaltb = button(QStringLiteral("cmdcaltb"), QStringLiteral("Cal. time base scale"),
                      tr("Compute the time-base scale word from the measured 10 MHz frequency"));
    cmdsetforlinearitycal = setupButton("cmdsetforlinearitycal", "Set for Linearity Calibration",
                                        tr("linearity calibration"));
    cmdcalint =
        button(QStringLiteral("cmdcalint"), QStringLiteral("Cal. Time Base Linearity"),
               tr("Start the instrument's time base linearity calibration (30 minutes or more)"));
    // cmdcalint_Click() opens its question with this label's text, so a change here shows in both
    // places.
    lblLinNote = named(new QLabel(QStringLiteral("Linearity Calibration will take minimum 30 "
                                                 "minutes!")),
                       QStringLiteral("lblLinNote"));
    calerorcnt = textBox(QStringLiteral("calerorcnt"), QString(),
                         tr("Points of the linearity calibration with a timing error"),
                         tr("Linearity error count"));
    calerormax = textBox(QStringLiteral("calerormax"), QString(),
                         tr("Largest timing error of the linearity calibration, in ps"),
                         tr("Largest linearity error in ps"));
    // Both boxes are filled by showLinearityCounts() and are for reading alone.
    calerorcnt->setReadOnly(true);
    calerormax->setReadOnly(true);

    g->addWidget(buddy(QStringLiteral("Scale"), cald[CalTimebaseScale]), 0, 0);
    g->addWidget(cald[CalTimebaseScale], 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Cal Data Range = 9000-11000")), 0, 2, 1, 2);
    g->addWidget(buddy(QStringLiteral(" Bridge offset@8ns"), cald[CalBridgeOffset]), 1, 0);
    g->addWidget(cald[CalBridgeOffset], 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Offset = -100ps +Cal Data")), 1, 2, 1, 2);
    g->addWidget(buddy(QStringLiteral("ADC Delay"), cald[CalAdcDelay]), 2, 0);
    g->addWidget(cald[CalAdcDelay], 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Cal Data range 50-200 (nom=70)")), 2, 2, 1, 2);
    g->addWidget(cmdsetforcalhscale, 3, 0, 1, 2);
    g->addWidget(cmdcaltb, 3, 2, 1, 2);
    g->addWidget(cmdsetforlinearitycal, 4, 0, 1, 2);
    g->addWidget(cmdcalint, 4, 2, 1, 2);
    g->addWidget(lblLinNote, 5, 0, 1, 4);
    g->addWidget(buddy(QStringLiteral("Error count"), calerorcnt), 6, 0);
    g->addWidget(calerorcnt, 6, 1);
    g->addWidget(buddy(QStringLiteral("Max Error(ps)"), calerormax), 6, 2);
    g->addWidget(calerormax, 6, 3);
    g->setRowStretch(7, 1);
    return frame;
}

QWidget* frmcalibration::buildBottomRow()
{
    auto* row = new QWidget;
    cmdsetalltodefault = button(QStringLiteral("cmdsetalltodefault"),
                                QStringLiteral("Set all to Default none calibrated values"),
                                tr("Show the values of an uncalibrated instrument; nothing is "
                                   "written until you write"));
    cmdreadcald =
        button(QStringLiteral("cmdreadcald"), QStringLiteral("Read Cal. from Orlix flash memory "),
               tr("Read the calibration data from the instrument"));
    cmdwritecal =
        button(QStringLiteral("cmdwritecal"), QStringLiteral("Write Cal. to Orlix flash memeory"),
               tr("Back up the data last read, then write the values shown into the "
                  "instrument and check them"));
    cmdrestorebackup =
        button(QStringLiteral("cmdrestorebackup"), QStringLiteral("Restore from backup..."),
               tr("Show the values of a saved backup; nothing is written until "
                  "you write"));
    cald61 = textBox(QStringLiteral("cald61"), QString(),
                     tr("The instrument's hardware ID as read"), tr("Hardware ID"));
    cald62 = textBox(QStringLiteral("cald62"), QString(),
                     tr("The instrument's firmware ID as read"), tr("Firmware ID"));
    calstatus =
        textBox(QStringLiteral("calstatus"), QString(),
                tr("What the calibration did last and what to do next"), tr("Calibration status"));
    calstatus->setReadOnly(true);
    calstatus->setMaximumWidth(QWIDGETSIZE_MAX);
    calstatus->setMinimumWidth(420);
    cmdclose = button(QStringLiteral("cmdclose"), tr("Close"),
                      tr("Close the calibration window (Esc); the values shown are kept until "
                         "it is opened again"));
    ProgressBar1 =
        named(new QProgressBar, QStringLiteral("ProgressBar1"),
              tr("How far a transfer to or from the instrument has come"), tr("Transfer progress"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    auto* g = new QGridLayout(row);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(cmdsetalltodefault, 0, 0, 1, 2);
    g->addWidget(cmdreadcald, 0, 2, 1, 2);
    g->addWidget(cmdwritecal, 0, 4, 1, 2);
    g->addWidget(cmdrestorebackup, 0, 6);
    g->addWidget(buddy(QStringLiteral("Hardware ID"), cald61), 1, 0);
    g->addWidget(cald61, 1, 1);
    g->addWidget(buddy(QStringLiteral("Firmware ID"), cald62), 1, 2);
    g->addWidget(cald62, 1, 3);
    g->addWidget(buddy(QStringLiteral("Status"), calstatus), 1, 4);
    g->addWidget(calstatus, 1, 5, 1, 2);
    g->addWidget(cmdclose, 1, 7);
    g->addWidget(ProgressBar1, 2, 0, 1, 8);
    return row;
}

// ---- showing and loading ----

void frmcalibration::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmcalibration::showLoaded()
{
    // A window already showing keeps what its boxes hold, typed values included. A hidden one goes
    // through Form_Load(), which reads the instrument again.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    Form_Load();
}

void frmcalibration::Form_Load()
{
    // The window is shown ahead of the read, so that the status line, the progress bar and a
    // possible error message have their window on the screen.
    show();
    m_host.sleepMs(20);
    cmdreadcald_Click();
}

void frmcalibration::showWord(std::size_t index, std::int32_t value)
{
    // The pending word is stored directly and then again by cald_Change(), which also judges the
    // text. A value that calWordFromText() refuses would thus be pending, but with its box tinted
    // and its flag cleared, and cmdwritecal_Click() would not write it.
    st.calPending[index] = value;
    const QString text = QString::number(value);
    if (cald[index]->text() == text)
        cald_Change(int(index)); // the box shows it already: no change signal comes
    else
        cald[index]->setText(text);
}

void frmcalibration::cald_Change(int index)
{
    const auto i = std::size_t(index);
    const std::optional<std::int32_t> word = calWordFromText(cald[i]->text());
    m_valid[i] = word.has_value();
    // Refused text leaves the pending word at its last valid value. That value no longer matches
    // the box, which is why the write looks at m_valid before it uses calPending.
    if (word) st.calPending[i] = *word;
    QPalette pal = m_validPalette;
    // Built from the untinted palette on each change, so valid text needs no step of its own to
    // remove the tint.
    if (!word) pal.setColor(QPalette::Base, QColor(255, 192, 192));
    cald[i]->setPalette(pal);
    // Says in words what the tint shows, for users of a screen reader; valid text clears it again.
    cald[i]->setAccessibleDescription(
        word ? QString() : tr("Not a whole number from 0 to 65535: it cannot be written"));
}

void frmcalibration::setProgress(float value)
{
    // The exact figure is kept here, while the bar takes whole percents.
    m_progress = value;
    ProgressBar1->setValue(toInt32Even(double(value)));
}

void frmcalibration::showLinearityCounts()
{
    // These come from the shared state, so calling this again after the run has moved on is enough
    // to bring the boxes and the bar up to date. With 2000 points done, the bar gets 100 * 2000 /
    // 8000 = 25.
    calerorcnt->setText(QString::number(st.linCalErrors));
    calerormax->setText(QString::number(st.linCalMaxError));
    // The progress bar: points done of the run's 8000.
    setProgress(100.0f * float(st.linCalPoint - kLinCalFirstPoint) /
                float(kLinCalEndPoint - kLinCalFirstPoint));
}

// ---- the record ----

bool frmcalibration::refuseDuringLinearity()
{
    // A return of true means that the user has been told and the caller must leave at once.
    // Reading and writing both ask this before they touch the link or the state, because the run's
    // results come in from the same instrument.
    if (st.scopeState != scopestate::calibrationint) return false;
    m_host.messageBox(tr("The linearity calibration is running and the instrument is sending "
                         "its results.\rThe calibration data can be read and written when it has "
                         "finished or has been stopped."),
                      QStringLiteral("Calibration"), MsgButtons::Ok, MsgIcon::Warning);
    return true;
}

template <typename Transfer> void frmcalibration::paused(Transfer transfer)
{
    const bool wasRunning = st.acqRunning;
    if (wasRunning) m_panel.stop();
    transfer();
    if (wasRunning) m_panel.run();
}

void frmcalibration::cmdreadcald_Click()
{
    if (refuseDuringLinearity()) return;
    const CalTransferView view{[this](float v) { setProgress(v); },
                               [this](const QString& s) { calstatus->setText(s); },
                               {}};
    CalReadResult r;
    paused([&] { r = readCalRecord(m_link, view); });
    if (!r.ok) {
        calstatus->setText(tr("Read failed: no answer from the instrument"));
        m_host.messageBox(tr("The instrument did not answer when %1 (address %2) was read.\rThe "
                             "calibration data were not read; the values shown are unchanged.")
                              .arg(wordName(r.failedAddress), hex(r.failedAddress)),
                          kReadTitle, MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    st.calStored = r.contents.words;
    st.calRead = r.contents.words;
    st.instrumentIds = r.contents.ids;
    cald61->setText(QString::number(r.contents.ids.hardwareId));
    cald62->setText(QString::number(r.contents.ids.firmwareId));
    for (std::size_t i = 0; i < kCalWords; ++i) showWord(i, st.calStored[i]);
    calstatus->setText(QStringLiteral("Read complete"));
}

void frmcalibration::cmdwritecal_Click()
{
    if (refuseDuringLinearity()) return;
    for (std::size_t i = 0; i < kCalWords; ++i) {
        if (m_valid[i]) continue;
        m_host.messageBox(tr("%1 (%2) holds \"%3\", which is not a whole number from 0 to "
                             "65535.\rNothing was written.")
                              .arg(calFieldName(i), cald[i]->objectName(), cald[i]->text()),
                          kWriteTitle, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The backup is a safety net of our own: when it cannot be made the user decides.
    QString backup, error;
    if (st.calRead)
        backup = saveCalBackup(
            calBackupFolder(st.appDataDir),
            {m_host.now(), *st.calRead, st.instrumentIds.value_or(InstrumentIds{})}, &error);
    else
        error = tr("they have not been read from the instrument completely");
    if (backup.isEmpty() &&
        m_host.messageBox(
            tr("The calibration words could not be backed up: %1. Write anyway?").arg(error),
            kWriteTitle, MsgButtons::YesNo, MsgIcon::Warning) != MsgResult::Yes)
        return;
    m_lastBackup = backup;

    CalTransferView view{[this](float v) { setProgress(v); },
                         [this](const QString& s) { calstatus->setText(s); },
                         [this, &backup](std::size_t i) { reportBrokenWrite(i, backup); }};
    CalWriteResult r;
    paused([&] { r = writeCalRecord(m_link, st.calPending, view); });
    // Whatever the instrument took, sweeps taken before the write are not comparable.
    m_panel.calibrationWritten();

    // What the instrument now holds, as its read-back shows it, is what later calibrations
    // compute from and what the boxes show, whether or not the write checked.
    const CalRecord held = r.held();
    for (std::size_t i = 0; i < kCalWords; ++i) {
        st.calStored[i] = held[i];
        if (r.words[i].readBack && !r.words[i].verified()) showWord(i, held[i]);
    }
    // The next backup: per word what the instrument gave last.
    if (r.allAnswered())
        st.calRead = held;
    else if (st.calRead)
        for (std::size_t i = 0; i < kCalWords; ++i)
            if (r.words[i].readBack) (*st.calRead)[i] = held[i];

    QStringList inexact;
    for (std::size_t i = 0; i < kCalWords; ++i) {
        const CalWordCheck& w = r.words[i];
        if (w.verified() && !w.exact())
            inexact << tr("%1 (%2) is %3: a read gives at most 16639, so only its low byte could "
                          "be checked (it reads back as %4, as it should).")
                           .arg(calFieldName(i), cald[i]->objectName())
                           .arg(w.written)
                           .arg(w.expected());
    }
    if (r.ok()) {
        calstatus->setText(QStringLiteral("Write complete"));
        if (!inexact.isEmpty())
            m_host.messageBox(inexact.join(QLatin1Char('\r')), kWriteTitle, MsgButtons::Ok,
                              MsgIcon::Information);
        return;
    }

    QStringList failed;
    std::size_t first = kCalWords;
    for (std::size_t i = 0; i < kCalWords; ++i) {
        const CalWordCheck& w = r.words[i];
        if (w.verified()) continue;
        if (first == kCalWords) first = i;
        const QString back =
            w.readBack ? tr("reads back as %1 instead of %2").arg(*w.readBack).arg(w.expected())
                       : tr("did not answer when read back");
        QString line =
            tr("%1 (%2, address %3) %4")
                .arg(calFieldName(i), cald[i]->objectName(), hex(calWordAddress(i)), back);
        if (!w.exact()) line += tr(" (%1 was written; a read gives at most 16639)").arg(w.written);
        failed << line + QLatin1Char('.');
    }
    calstatus->setText(
        tr("Write failed: %1 does not read back as written").arg(calFieldName(first)));
    QString text = tr("Writing the calibration data failed: ") + failed.join(QLatin1Char('\r'));
    text += tr("\rThe boxes now show what the instrument holds.");
    if (!inexact.isEmpty()) text += QLatin1Char('\r') + inexact.join(QLatin1Char('\r'));
    text += backup.isEmpty() ? tr("\rNo backup was saved before the write.")
                             : tr("\rThe data read before the write are saved in %1.").arg(backup);
    m_host.messageBox(text, kWriteTitle, MsgButtons::Ok, MsgIcon::Critical);
}

void frmcalibration::reportBrokenWrite(std::size_t index, const QString& backup)
{
    calstatus->setText(tr("Write failed: the instrument no longer takes commands"));
    const QString where =
        index < kCalWords
            ? tr("%1 (%2, address %3)")
                  .arg(calFieldName(index), cald[index]->objectName(), hex(calWordAddress(index)))
            : tr("the closing word (address %1)").arg(hex(kClosingWordAddress));
    const QString left =
        index < kCalWords
            ? tr("the words before it are the new ones, it and the words after it may still be "
                 "the old ones")
            : tr("all eleven words were sent, the closing word was not");
    QString text = tr("Writing the calibration data failed at %1: the instrument no longer takes "
                      "commands.\rThe calibration record in the instrument is incomplete: %2.")
                       .arg(where, left);
    text += backup.isEmpty()
                ? tr("\rNo backup was saved before this write, so the record as it was cannot be "
                     "restored from a file.")
                : tr("\rThe record as it was before the write is saved in %1: after a restart, "
                     "\"%2\" loads it and  <%3>  stores it in the instrument again.")
                      .arg(backup, cmdrestorebackup->text(), cmdwritecal->text());
    m_host.messageBox(text, kWriteTitle, MsgButtons::Ok, MsgIcon::Critical);
}

void frmcalibration::cmdsetalltodefault_Click()
{
    if (m_host.messageBox(QStringLiteral("Set calibration data to default?"),
                          QStringLiteral("Set to Default"), MsgButtons::YesNo,
                          MsgIcon::Question) != MsgResult::Yes)
        return;
    st.calPending = calDefaults();
    for (std::size_t i = 0; i < kCalWords; ++i) {
        showWord(i, st.calPending[i]);
        // Later calibrations now compute from the default words. calRead is left alone, so a write
        // that follows still backs up what the instrument held.
        st.calStored[i] = st.calPending[i];
    }
}

void frmcalibration::cmdrestorebackup_Click()
{
    const QString path = m_host.openFileName(
        tr("Restore calibration data from a backup"), calBackupFolder(st.appDataDir),
        tr("Calibration backups (calibration-*.txt);;All files (*)"));
    // An empty path means that no file was chosen, and the boxes stay as they are.
    if (path.isEmpty()) return;
    QString error;
    const std::optional<CalBackup> b = loadCalBackup(path, &error);
    if (!b) {
        m_host.messageBox(tr("%1 cannot be restored: %2.").arg(path, error), kRestoreTitle,
                          MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const InstrumentIds& saved = b->ids;
    // The comparison needs the IDs of a successful read; before one, the backup loads without a
    // question. Either ID differing is enough to ask.
    if (st.instrumentIds && (saved.hardwareId != st.instrumentIds->hardwareId ||
                             saved.firmwareId != st.instrumentIds->firmwareId)) {
        const QString question =
            tr("This backup was saved from an instrument with hardware ID %1 and firmware ID "
               "%2; this one reports %3 and %4.\rLoad it anyway?")
                .arg(saved.hardwareId)
                .arg(saved.firmwareId)
                .arg(st.instrumentIds->hardwareId)
                .arg(st.instrumentIds->firmwareId);
        if (m_host.messageBox(question, kRestoreTitle, MsgButtons::YesNo, MsgIcon::Question) !=
            MsgResult::Yes)
            return;
    }
    // Fills the boxes and the pending words. calStored keeps its values, unlike after setting the
    // defaults, so a calibration pressed now still computes from the stored words and replaces the
    // restored one in its box.
    for (std::size_t i = 0; i < kCalWords; ++i) showWord(i, b->words[i]);
    calstatus->setText(
        tr("Backup of %1 loaded: press  <%2>  to store it in the instrument")
            .arg(b->saved.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), cmdwritecal->text()));
}

// ---- guided calibrations ----

void frmcalibration::warn(const char* title, const QString& text)
{
    m_host.messageBox(text, QString::fromLatin1(title), MsgButtons::Ok, MsgIcon::Warning);
}

bool frmcalibration::accepted(const char* title, std::size_t field, const CalResult& r,
                              const QString& outOfRange)
{
    // The caller supplies the text for a measurement out of range, since it depends on the input
    // in question. calibrateOffset() passes none, having judged its input beforehand. r.value may
    // be used only if this method returns true.
    if (r.outcome == CalOutcome::OutOfRange) warn(title, outOfRange);
    if (r.outcome == CalOutcome::NotAWord)
        warn(title, notAWordMessage(field, r.value, st.calStored[field]));
    return r.outcome == CalOutcome::Ok;
}

void frmcalibration::runSetup(SetupId id)
{
    const SetupProcedure& p = setupProcedure(id);
    const QString caption = m_calibrateButtons[std::size_t(id)]->text();
    if (m_host.messageBox(setupMessage(p, caption), QString::fromLatin1(p.title),
                          MsgButtons::OkCancel, MsgIcon::Information) != MsgResult::Ok)
        return;
    // The procedure's settings, made as the panel's own changes; a box already ticked is left.
    FrontPanel& m = m_panel;
    const PanelSettings& s = st.settings;
    if (p.softOffsetOff && s.softwareOffset) m.toggleSoftwareOffset();
    if (!s.filterAverage) m.setFilterAverage(true);
    for (int ch : {1, 2})
        if (!s.channel(ch).enabled) m.setChannelEnabled(ch, true);
    m.setTimeBase(QString::fromLatin1(p.timeBase));
    if (p.viaTrigger) {
        for (int ch : {1, 2})
            if (!s.channel(ch).viaTrigger) m.setViaTrigger(ch, true);
    }
    m.setVdiv(1, QString::fromLatin1(p.vdiv));
    m.setVdiv(2, QString::fromLatin1(p.vdiv));
    if (p.trigger1AtZero) {
        m.setTriggerSource(QStringLiteral("TRIG1"));
        m.setTriggerLevelToZero();
    }
    calstatus->setText(readyText(p, caption));
    m.run();
}

void frmcalibration::calibrateGain(GainId id)
{
    const GainProcedure& p = gainProcedure(id);
    if (vdivIndex(st.settings.channel(p.channel).vdivText) != p.vdivIndex) {
        warn(p.title, settingsIncorrectMessage(m_setupButtons[std::size_t(p.setup)]->text()));
        return;
    }
    const MeasRecord& meas = st.measRec[std::size_t(p.channel == 1 ? measCH1 : measCH2)];
    const std::size_t field = p.field;
    const CalResult r = gainCalibration(st.calStored[field], meas[MeasPeakToPeak], p.targetMv);
    if (!accepted(p.title, field, r, outOfRangeMessage(p.channelLine))) return;
    showWord(field, r.value);
    calstatus->setText(QString::fromLatin1(p.completeBefore) + cmdwritecal->text() +
                       QStringLiteral(">"));
}

void frmcalibration::calibrateOffset(bool highGain)
{
    const OffsetProcedure& p = offsetProcedure(highGain);
    if (!offsetRangesSelected(highGain, vdivIndex(st.settings.channel(1).vdivText),
                              vdivIndex(st.settings.channel(2).vdivText))) {
        warn(p.title, settingsIncorrectMessage(m_setupButtons[std::size_t(p.setup)]->text()));
        return;
    }
    const MeasRecord& m1 = st.measRec[measCH1];
    const MeasRecord& m2 = st.measRec[measCH2];
    if (!offsetSignalsQuiet(m1[MeasPeakToPeak], m2[MeasPeakToPeak])) {
        warn(p.title, outOfRangeMessage(kOffsetInputLine));
        return;
    }
    const std::size_t f1 = p.fieldCH1, f2 = p.fieldCH2;
    const CalResult r1 =
        offsetCalibration(st.calStored[f1], m1[MeasMean],
                          offsetStepsPerMv(highGain, st.settings.channel(1).viaTrigger));
    const CalResult r2 =
        offsetCalibration(st.calStored[f2], m2[MeasMean],
                          offsetStepsPerMv(highGain, st.settings.channel(2).viaTrigger));
    // Both words or neither.
    if (!accepted(p.title, f1, r1, {}) || !accepted(p.title, f2, r2, {})) return;
    showWord(f1, r1.value);
    showWord(f2, r2.value);
    calstatus->setText(QString::fromLatin1(p.completeBefore) + cmdwritecal->text() +
                       QStringLiteral(">"));
}

// In these names Low is the 200 mV/div scale and High the 50 mV/div one, which is the higher gain.
// The handlers differ in the id they pass; the procedure behind the id holds the rest.
void frmcalibration::cmdsetforcalgainl_Click()
{
    runSetup(SetupGainCH1Low);
}
void frmcalibration::cmdcalgain_Click()
{
    calibrateGain(GainCH1Low);
}
void frmcalibration::cmdsetforcalgainl2_Click()
{
    runSetup(SetupGainCH2Low);
}
void frmcalibration::cmdcalg2l_Click()
{
    calibrateGain(GainCH2Low);
}
void frmcalibration::cmdsetforcalgainh_Click()
{
    runSetup(SetupGainCH1High);
}
void frmcalibration::cmdcalgain1h_Click()
{
    calibrateGain(GainCH1High);
}
void frmcalibration::cmdsetforcalgainh2_Click()
{
    runSetup(SetupGainCH2High);
}
void frmcalibration::cmdcalgain2h_Click()
{
    calibrateGain(GainCH2High);
}
void frmcalibration::cmdsetforcall_Click()
{
    runSetup(SetupOffsetLow);
}
// false picks the offset words at 200 mV/div; cmdcaoffseth_Click() passes true for those at 50
// mV/div.
void frmcalibration::cmdcaoffsetl_Click()
{
    calibrateOffset(false);
}
void frmcalibration::cmdsetforcalh_Click()
{
    runSetup(SetupOffsetHigh);
}
void frmcalibration::cmdcaoffseth_Click()
{
    calibrateOffset(true);
}
void frmcalibration::cmdsetforcalhscale_Click()
{
    runSetup(SetupTimeBaseScale);
}
void frmcalibration::cmdsetforlinearitycal_Click()
{
    runSetup(SetupLinearity);
}

void frmcalibration::cmdcaltb_Click()
{
    if (st.settings.timeBaseText != QLatin1String(kTimeBaseScaleSetting)) {
        warn(kTimeBaseScaleTitle, settingsIncorrectMessage(cmdsetforcalhscale->text()));
        return;
    }
    const std::int32_t f = measuredFrequencyHz(st.measRec[measCH1][MeasFrequency], st.ptsPerSecond);
    const CalResult r = timeBaseCalibration(st.calStored[CalTimebaseScale], f);
    if (!accepted(kTimeBaseScaleTitle, CalTimebaseScale, r, frequencyOutOfRangeMessage())) return;
    showWord(CalTimebaseScale, r.value);
}

void frmcalibration::cmdcalint_Click()
{
    if (m_host.messageBox(lblLinNote->text() + QStringLiteral("\r\rStart now?"),
                          QStringLiteral("Calibrate Linearity"), MsgButtons::OkCancel,
                          MsgIcon::Question) != MsgResult::Ok)
        return;
    if (m_acq.startLinearityCalibration()) showLinearityCounts();
}

} // namespace kamre
