// The main window's start-up and shut-down on the simulated instrument.
#include "MainWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>

using namespace kamre;
using kamre::test::MainWindowFixture;
using kamre::test::ProgramEnded;

namespace {

const QString kRetryText =
    "No connection to Device, maybe it's not powered. Please check and click <Retry>!";

class StartUp : public MainWindowFixture {};

TEST_F(StartUp, WithoutASetUpFileTheStartValuesHold)
{
    startUp();
    EXPECT_EQ(w->windowTitle(), "Orlix - KAMRE  V1.6");
    EXPECT_TRUE(st->displayReady);
    EXPECT_EQ(st->scopeState, "idle");
    EXPECT_TRUE(st->deviceFound);
    EXPECT_EQ(ui.cmbDevice->currentText(), "vorlax TLX2B");
    EXPECT_FALSE(ui.cmbDevice->isEnabled());
    EXPECT_EQ(sim->baudRate(), 833000u);
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
    EXPECT_EQ(st->blockPoints, 650);
    EXPECT_EQ(st->samplesCH1[650], 2048);
    EXPECT_EQ(st->samplesCH1[651], 0);
    EXPECT_EQ(st->screenLeft, 30);
    EXPECT_EQ(st->screenTop, 20);
    EXPECT_EQ((std::array<int, 4>{st->intcr1vpos, st->intcr2vpos, st->intcr1hpos, st->intcr2hpos}),
              (std::array<int, 4>{400, 100, 100, 300}));
    EXPECT_EQ(st->trigLevel, 2048);
    EXPECT_EQ(ui.ch1vdiv->currentText(), "0.2V");
    EXPECT_EQ(ui.ch2vdiv->currentText(), "0.2V");
    EXPECT_EQ(ui.seltimediv->currentText(), "20ns/div");
    EXPECT_EQ(ui.trigsource->currentText(), "TRIG1");
    EXPECT_EQ(ui.trigeredge->currentText(), "Positive");
    EXPECT_EQ(st->cursorChannel, 1);
    EXPECT_EQ(st->persisttime, 3);
    EXPECT_EQ(st->traceWidth, 1);
    EXPECT_EQ(st->ampGainCH1, 2);
    EXPECT_EQ(st->stepPs, 313.0);
    EXPECT_FALSE(st->pointSweep);
    EXPECT_EQ(st->colorch1, 65535u);
    EXPECT_EQ(st->colorannos, 8421631u);
    EXPECT_FALSE(ui.cmdcaloofset->isChecked());
    // The window's set-up sent the amplifier gains and the trigger: once for the trigger source
    // selected at the start (its handler runs although the list showed TRIG1 already), once
    // for the source's handler and once for settriger in the start-up's own sequence.
    EXPECT_EQ(sim->settings().gainCH1, 2);
    EXPECT_EQ(sim->commandCount(27), 3);
    // The first tick shows "Idle" and starts acquiring.
    tick();
    EXPECT_EQ(ui.textstatus->text(), "Idle");
    EXPECT_EQ(st->scopeState, "startscope");
}

TEST_F(StartUp, AutomaticSetUpFileLocation)
{
    const QString folder = appData.filePath(QStringLiteral("u/appdata"));
    host.setEnvironment("APPDATA", folder);
    startUp();
    EXPECT_EQ(st->appDataDir, folder);
    EXPECT_EQ(st->autoSetupFile, folder + "/orlix/ConfigsQM7TA.TXT");
}

// Without APPDATA the user's configuration folder takes its place; snapshots go to the
// program's folder. Both come from the host.
TEST_F(StartUp, FoldersFromTheHostWithoutAppData)
{
    host.setEnvironment("APPDATA", std::nullopt);
    host.setUserConfigFolder(QStringLiteral("/home/u/.config"));
    host.setProgramFolder(QStringLiteral("/opt/kamre/bin"));
    startUp();
    EXPECT_EQ(st->appDataDir, "/home/u/.config");
    EXPECT_EQ(st->autoSetupFile,
              QDir::toNativeSeparators("/home/u/.config/orlix/ConfigsQM7TA.TXT"));
    EXPECT_EQ(st->snapshotpath, "/opt/kamre/bin");
}

TEST_F(StartUp, LinkTestFailsThenRetrySucceeds)
{
    createWindow();
    sim->faults.dropPackets = 3; // the first link test times out three times
    host.queueAnswer(MsgResult::Retry);
    startUp();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, kRetryText);
    EXPECT_EQ(host.messages()[0].buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(host.messages()[0].icon, MsgIcon::Warning);
    // The device was closed by the failed test and opened again by the retry.
    EXPECT_EQ(sim->events(sim::SimEvent::Close).size(), 1u);
    EXPECT_EQ(sim->events(sim::SimEvent::Open).size(), 2u);
    EXPECT_TRUE(sim->isOpen());
    EXPECT_TRUE(st->displayReady);
    EXPECT_EQ(st->scopeState, "idle");
}

// A wrong answer to the link test closes the device too, so that each retry opens a closed one.
TEST_F(StartUp, WrongLinkTestAnswerClosesBeforeTheRetry)
{
    createWindow();
    sim->faults.wrongAck = 0x15;
    for (MsgResult r : {MsgResult::Ok, MsgResult::Retry, MsgResult::Ok, MsgResult::Cancel})
        host.queueAnswer(r);
    EXPECT_THROW(w->Form_Load(), ProgramEnded);
    EXPECT_EQ(host.messageTexts(),
              (QStringList{"Buffer(0) <> 6", kRetryText, "Buffer(0) <> 6", kRetryText}));
    std::vector<sim::SimEvent> opensAndCloses;
    for (const auto& e : sim->log())
        if (e.event == sim::SimEvent::Open || e.event == sim::SimEvent::Close)
            opensAndCloses.push_back(e.event);
    // Cancel ends the program at once (the fatal path), with the device open.
    EXPECT_EQ(opensAndCloses, (std::vector<sim::SimEvent>{sim::SimEvent::Open, sim::SimEvent::Close,
                                                          sim::SimEvent::Open}));
}

TEST_F(StartUp, CancelEndsTheProgram)
{
    createWindow();
    sim->faults.noAnswer = true;
    host.queueAnswer(MsgResult::Cancel);
    try {
        w->Form_Load();
        FAIL() << "the program did not end";
    } catch (const ProgramEnded& e) {
        EXPECT_NE(e.status, 0);
    }
    EXPECT_EQ(host.messageTexts(), QStringList{kRetryText});
    EXPECT_FALSE(st->displayReady);
}

TEST_F(StartUp, NoDeviceAttachedOffersRetry)
{
    config.products = {};
    createWindow();
    for (MsgResult r : {MsgResult::Ok, MsgResult::Retry, MsgResult::Ok, MsgResult::Cancel})
        host.queueAnswer(r);
    EXPECT_THROW(w->Form_Load(), ProgramEnded);
    // Each try discovers again; nothing is written to a device that is not there.
    EXPECT_EQ(host.messageTexts(),
              (QStringList{"ERROR!!! No attached device is found!!!", kRetryText,
                           "ERROR!!! No attached device is found!!!", kRetryText}));
    EXPECT_TRUE(sim->packets().empty());
}

TEST_F(StartUp, ExitClosesTheDeviceAndWritesTheSetUp)
{
    const QTemporaryDir appData;
    host.setEnvironment(QStringLiteral("APPDATA"), appData.path());
    startUp();
    const QString written = QDir::fromNativeSeparators(st->autoSetupFile);
    QFile::remove(written);
    bool ended = false;
    QObject::connect(w.get(), &frmMain::programEnded, [&] { ended = true; });
    ui.mnuExit->trigger();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(sim->isOpen());
    EXPECT_TRUE(QFileInfo(written).isFile()) << written.toStdString();
    EXPECT_EQ(ui.mnuExit->shortcut(), QKeySequence("Ctrl+X"));
}

// The instrument unplugged while running: the failed write ends the program as it must, but the
// user's set-up is saved first.
TEST_F(StartUp, UnplugSavesTheSetUpBeforeTheEnd)
{
    startUp();
    const QString file = QDir::fromNativeSeparators(st->autoSetupFile);
    QFile::remove(file);
    ui.ch1vdiv->setCurrentIndex(4); // "20mV": a change since the start
    tick();                         // RUN
    sim->faults.failWrite = true;
    try {
        for (int i = 0; i < 5; ++i) tick();
        FAIL() << "the failed write did not end the program";
    } catch (const ProgramEnded& e) {
        EXPECT_NE(e.status, 0);
    }
    EXPECT_EQ(host.messageTexts().back(), "Error finding TLX2B device. Aborting application.");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_TRUE(f.readAll().contains("ch1vdiv\t 4 \r\n"));
}

// The system asks the program to end during the start-up, at every moment it can see the
// request (the k-th time it looks): the start-up stops after the step in progress and writes
// nothing; the end then closes the instrument and leaves the automatic file as it was. (The
// program's host shows no box once an end is asked for; this host shows what the stopped step
// reports.)
TEST_F(StartUp, AnEndRequestStopsTheStartUpAfterItsStep)
{
    const QByteArray earlier = "hyst1\t 40 \r\npersisttime\t 5 \r\n";
    const auto prepare = [&](const std::function<bool()>& requested) {
        w.reset();
        sim.reset();
        host.clearMessages();
        createWindow();
        QDir().mkpath(appData.filePath("orlix"));
        QFile f(appData.filePath("orlix/ConfigsQM7TA.TXT"));
        if (!f.open(QIODevice::WriteOnly) || f.write(earlier) != earlier.size()) return false;
        w->setEndRequested(requested);
        return true;
    };
    int looks = 0;
    ASSERT_TRUE(prepare([&looks] { return ++looks < 0; }));
    w->Form_Load();
    ASSERT_TRUE(st->displayReady); // a start-up that nobody stops runs to its end
    ASSERT_GT(looks, 3);
    for (int k = 1; k <= looks; ++k) {
        SCOPED_TRACE(k);
        int asked = 0;
        std::size_t boxesBefore = 0;
        ASSERT_TRUE(prepare([&, k] {
            if (++asked == k) boxesBefore = host.messages().size();
            return asked >= k;
        }));
        w->Form_Load();
        EXPECT_FALSE(st->displayReady);
        EXPECT_EQ(boxesBefore, 0u);
        bool ended = false;
        QObject::connect(w.get(), &frmMain::programEnded, [&] { ended = true; });
        w->closeApp();
        EXPECT_TRUE(ended);
        EXPECT_FALSE(sim->isOpen());
        QFile f(appData.filePath("orlix/ConfigsQM7TA.TXT"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), earlier);
    }
}

// A request while the link test's Retry/Cancel box is open (the box closes as cancelled): the
// start-up stops without the fatal end of a Cancel, and the end closes the instrument.
TEST_F(StartUp, AnEndRequestInTheLinkTestBoxIsNoFatalEnd)
{
    createWindow();
    sim->faults.noAnswer = true;
    bool requested = false;
    host.onMessageBox = [&](const test::ShownMessage&) { requested = true; };
    w->setEndRequested([&] { return requested; });
    EXPECT_NO_THROW(w->Form_Load());
    EXPECT_EQ(host.messageTexts(), QStringList{kRetryText});
    EXPECT_FALSE(st->displayReady);
    w->closeApp();
    EXPECT_FALSE(sim->isOpen());
}

} // namespace
