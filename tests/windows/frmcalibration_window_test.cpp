// The calibration window on the simulated instrument: the record read, edited, reset and
// written through flash, failures of both transfers, backups, the guided calibrations over the
// main window's front panel, the linearity run and the menu's software offset.
#include "MainWindowFixture.h"

#include "calibration/CalBackup.h"
#include "windows/frmcalibration.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace kamre;
using kamre::test::MainWindowFixture;
using kamre::test::ShownMessage;

namespace {

// The simulated instrument's record as it leaves the factory, and its IDs.
const CalRecord kFactory = {2041, 2056, 2044, 2053, 10124, 9893, 10061, 9947, 10018, 104, 72};
// The words of kFactory as the boxes show them, in the same order. boxes() is compared with this
// list as a whole, so a change to one constant needs the same change in the other.
const QStringList kFactoryTexts = {"2041",  "2056", "2044",  "2053", "10124", "9893",
                                   "10061", "9947", "10018", "104",  "72"};
// What the window's defaults button fills in: 2048 for the four offsets and 10000 for the four
// gains and the time base scale. With 10000 as the base, the expected result of a calibration can
// be worked out by hand.
const CalRecord kDefaults = {2048, 2048, 2048, 2048, 10000, 10000, 10000, 10000, 10000, 100, 70};
// The caption of the write button, checked against the button itself in the last test. Status
// texts quote it between < and >, so the comparisons here take it letter for letter.
const QString kWrite = QStringLiteral("Write Cal. to Orlix flash memeory");

class CalibrationWindow : public MainWindowFixture {
protected:
    CalibrationWindow()
    {
        EXPECT_TRUE(appData.isValid());
        host.setEnvironment(QStringLiteral("APPDATA"), appData.path());
    }
    // Starts the main window and ticks until the block acquisition runs.
    void startRunning()
    {
        startUp();
        ASSERT_TRUE(tickUntil(QStringLiteral("scopech1f")));
        ASSERT_TRUE(st->acqRunning);
    }
    // Opens the window from the menu, as a user does.
    frmcalibration* open()
    {
        ui.mnuEditCalibration->trigger();
        cal = w->calibrationWindow();
        EXPECT_NE(cal, nullptr);
        return cal;
    }
    QStringList boxes() const
    {
        QStringList l;
        for (const QLineEdit* b : cal->cald) l << b->text();
        return l;
    }
    // Record as shown after "Set all to Default" answered Yes: calStored is the defaults.
    void defaults()
    {
        host.queueAnswer(MsgResult::Yes);
        cal->cmdsetalltodefault->click();
        ASSERT_EQ(st->calStored, kDefaults);
    }
    std::vector<int> flashCommands() const
    {
        std::vector<int> out;
        for (int c : commandsSinceMark())
            if (c == 33 || c == 34) out.push_back(c);
        return out;
    }
    int count(int command) const
    {
        const std::vector<int> c = commandsSinceMark();
        return int(std::count(c.begin(), c.end(), command));
    }
    const ShownMessage& lastMessage() const
    {
        EXPECT_FALSE(host.messages().empty());
        return host.messages().back();
    }
    QString backupFolder() const { return appData.path() + QStringLiteral("/orlix/calibration"); }

    // Google Test builds a new fixture object for each test, and the folder goes with it. A test
    // therefore starts without backups, which the count of one file in the end-to-end test relies
    // on.
    QTemporaryDir appData;
    frmcalibration* cal = nullptr;
};

// ---- the window and the record ----

TEST_F(CalibrationWindow, OpensOnceFromTheMenuAndReadsTheRecord)
{
    startUp();
    open();
    EXPECT_TRUE(cal->isVisible());
    EXPECT_EQ(cal->windowTitle(), "Orlix - KAMRE  Calibration");
    EXPECT_EQ(boxes(), kFactoryTexts);
    EXPECT_EQ(cal->cald61->text(), "513"); // 0x0201
    EXPECT_EQ(cal->cald62->text(), "262"); // 0x0106
    EXPECT_EQ(cal->calstatus->text(), "Read complete");
    EXPECT_EQ(cal->progress(), 100.0f);
    EXPECT_EQ(cal->ProgressBar1->value(), 100);
    EXPECT_EQ(st->calStored, kFactory);
    EXPECT_EQ(st->calPending, kFactory);
    ASSERT_TRUE(w->instrumentIds());
    EXPECT_EQ(w->instrumentIds()->hardwareId, 513);
    EXPECT_EQ(w->instrumentIds()->firmwareId, 262);
    EXPECT_EQ(count(33), 13); // eleven words and two IDs
    // Help > About now names them.
    host.clearMessages();
    w->MenuAbout_Click();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(host.messages()[0].text.contains("Hardware ID: 513 (0x0201)"))
        << host.messages()[0].text.toStdString();
    EXPECT_TRUE(host.messages()[0].text.contains("Firmware ID: 262 (0x0106)"));

    // Showing: only raised, nothing read. Closed and opened again: one window, read anew.
    markWire();
    // The window is still showing, so this trigger must cause no traffic. The close and second
    // open below must cause the full thirteen reads again, all counted from the same mark.
    open();
    EXPECT_EQ(count(33), 0);
    cal->close();
    EXPECT_FALSE(cal->isVisible());
    // Kept before open() overwrites cal. Comparing the two pointers shows that closing only hides
    // the window and that the same object is shown again.
    frmcalibration* first = cal;
    open();
    EXPECT_EQ(cal, first);
    EXPECT_TRUE(cal->isVisible());
    EXPECT_EQ(count(33), 13);
}

TEST_F(CalibrationWindow, CloseAndEscCloseTheWindow)
{
    startUp();
    open();
    auto* close = cal->findChild<QPushButton*>(QStringLiteral("cmdclose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");
    EXPECT_FALSE(close->toolTip().isEmpty());
    close->click();
    EXPECT_FALSE(cal->isVisible());

    // Esc, wherever the focus is in the window; Shift+Esc is no Esc.
    for (QWidget* focus : std::initializer_list<QWidget*>{cal->cald[3], cal->cmdreadcald, cal}) {
        open();
        ASSERT_TRUE(cal->isVisible());
        QTest::keyClick(focus, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(cal->isVisible()) << focus->objectName().toStdString();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(cal->isVisible()) << focus->objectName().toStdString();
    }
    // Closing loses nothing: opened again it reads the record anew.
    markWire();
    open();
    EXPECT_EQ(count(33), 13);
    EXPECT_EQ(boxes(), kFactoryTexts);
}

TEST_F(CalibrationWindow, ATransferPausesARunningAcquisitionOnly)
{
    // Stopped: it reads and stays stopped.
    startRunning();
    w->cmdstop_Click();
    tick();
    markWire();
    open();
    // Only flash commands are counted in the stopped case. The two checks after it matter more:
    // the read must not start an acquisition that the user had stopped.
    EXPECT_EQ(flashCommands().size(), 13u);
    EXPECT_FALSE(st->acqRunning);
    EXPECT_EQ(st->scopeState, "stoped");
    cal->close();

    // Running: STOP, the read with no acquisition packet among the flash commands, RUN again.
    w->cmdstartsweep_Click();
    // Waits until a block acquisition is really under way, so that the read below interrupts one
    // instead of coming before the first.
    ASSERT_TRUE(tickUntil(QStringLiteral("scopech1f")));
    markWire();
    open();
    // The whole list is compared, not just a count of 33. A single acquisition command 32 among
    // the reads would make it longer and fail the test.
    EXPECT_EQ(commandsSinceMark(), std::vector<int>(13, 33));
    EXPECT_TRUE(st->acqRunning);
    EXPECT_EQ(st->scopeState, "startscope");
    ASSERT_TRUE(tickUntil(QStringLiteral("scopech1f")));
    EXPECT_GT(count(32), 0); // acquisition goes on

    // A write pauses it the same way.
    cal->cald[9]->setText("110");
    markWire();
    cal->cmdwritecal->click();
    EXPECT_EQ(cal->calstatus->text(), "Write complete");
    // Twelve writes are the eleven words and the closing word at 0xA43F.
    EXPECT_EQ(count(34), 12);
    // Twelve writes and eleven reads make up the whole traffic, so no acquisition packet slipped
    // in between. The two IDs are not read again after a write, which is why this is 11 and not
    // 13.
    EXPECT_EQ(int(commandsSinceMark().size()), 12 + 11);
    EXPECT_EQ(st->scopeState, "startscope");
}

TEST_F(CalibrationWindow, ReadAndWriteRoundTripThroughFlash)
{
    startUp();
    open();
    cal->cald[4]->setText("10500");
    cal->cald[10]->setText("80");
    // An edit reaches calPending as soon as the text changes, without leaving the box or pressing
    // a button. calStored stays behind on purpose: it is the record the next backup and the guided
    // calibrations work from.
    EXPECT_EQ(st->calPending[4], 10500);
    EXPECT_EQ(st->calPending[10], 80);
    EXPECT_EQ(st->calStored, kFactory); // typing changes only what the next write sends
    markWire();
    cal->cmdwritecal->click();
    EXPECT_EQ(cal->calstatus->text(), "Write complete");
    EXPECT_EQ(cal->ProgressBar1->value(), 100);
    CalRecord written = kFactory;
    written[4] = 10500;
    written[10] = 80;
    EXPECT_EQ(st->calStored, written);
    // Word i of the record lies at 0xA400 + i, so index 4 is 0xA404 and index 10 is 0xA40A. The
    // closing word 55 lies apart from them at 0xA43F.
    EXPECT_EQ(sim->flashWord(0xA404), 10500);
    EXPECT_EQ(sim->flashWord(0xA40A), 80);
    EXPECT_EQ(sim->flashWord(0xA43F), 55);
    // Twelve writes, the closing word last, then every word read back.
    std::vector<int> expected(12, 34);
    expected.insert(expected.end(), 11, 33);
    EXPECT_EQ(commandsSinceMark(), expected);
    // The packets come in the order of the writes, so packets[4] carries word 4 and packets[11]
    // the closing word. The leading byte 0x04 is not part of the checksum: with it the first sum
    // below would be 0xFB instead of 0xF7.
    const auto packets = packetsSinceMark();
    // 10500 = 0x2904 at 0xA404; checksum 0x22 + 0xA4 + 0x04 + 0x29 + 0x04 = 0xF7.
    EXPECT_EQ(packets[4],
              (std::array<std::uint8_t, 8>{0x04, 0x22, 0xA4, 0x04, 0x29, 0x04, 0x00, 0xF7}));
    // 55 at 0xA43F: checksum 0x22 + 0xA4 + 0x3F + 0x37 = 0x13C, 0x3C modulo 256.
    EXPECT_EQ(packets[11],
              (std::array<std::uint8_t, 8>{0x04, 0x22, 0xA4, 0x3F, 0x00, 0x37, 0x00, 0x3C}));

    // The edit is there to be overwritten. The box must show 10500 again after the read, which
    // proves that the value came from the flash and not from what was typed.
    cal->cald[4]->setText("1");
    cal->cmdreadcald->click();
    EXPECT_EQ(cal->cald[4]->text(), "10500");
    EXPECT_EQ(cal->cald[10]->text(), "80");
}

TEST_F(CalibrationWindow, AnErasedWordReadsAs16639)
{
    startUp();
    // The high byte of a word comes back as 64 at most. 0xFFFF gives 64 x 256 + 255 = 16639, while
    // 0x4000 has a high byte of exactly 64 and comes back unchanged as 16384. Both words are set
    // before open(), whose first read picks them up.
    sim->setFlashWord(0xA403, 0xFFFF);
    sim->setFlashWord(0xA402, 0x4000);
    open();
    EXPECT_EQ(cal->cald[3]->text(), "16639");
    EXPECT_EQ(cal->cald[2]->text(), "16384");
    EXPECT_EQ(st->calStored[3], 16639);
}

TEST_F(CalibrationWindow, ResetToDefaultsAsksAndSendsNothing)
{
    startUp();
    open();
    markWire();
    // The No answer comes first, while the boxes still hold the factory words, so that any change
    // it caused would show.
    host.queueAnswer(MsgResult::No);
    cal->cmdsetalltodefault->click();
    const ShownMessage& m = lastMessage();
    EXPECT_EQ(m.text, "Set calibration data to default?");
    EXPECT_EQ(m.title, "Set to Default");
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    EXPECT_EQ(m.icon, MsgIcon::Question);
    EXPECT_EQ(boxes(), kFactoryTexts);
    EXPECT_EQ(st->calStored, kFactory);

    host.queueAnswer(MsgResult::Yes);
    cal->cmdsetalltodefault->click();
    EXPECT_EQ(boxes(), QStringList({"2048", "2048", "2048", "2048", "10000", "10000", "10000",
                                    "10000", "10000", "100", "70"}));
    EXPECT_EQ(st->calPending, kDefaults);
    // The defaults go into calStored as well as calPending, so a guided calibration pressed next
    // starts from them. The flash still holds the factory words at this point, as the check of
    // 0xA404 below shows: calStored then differs from the instrument until a write.
    EXPECT_EQ(st->calStored, kDefaults);
    EXPECT_TRUE(commandsSinceMark().empty());
    EXPECT_EQ(sim->flashWord(0xA404), 10124);
}

// After a write, checked or not, the boxes and the words later calibrations compute from are
// what the instrument gives back; a word above 16639 checks as a correct flash reads it.
TEST_F(CalibrationWindow, AfterAWriteTheRecordIsWhatReadsBack)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> edits; // box, text
        int dropPackets; // packets of the write the instrument loses, from the first word on
        bool ok;
        std::vector<const char*> says;
        std::vector<std::pair<int, std::int32_t>> held; // words that differ from the factory
    };
    const Case cases[] = {
        {"a lost write beside one that takes",
         {{0, "2050"}, {4, "10500"}},
         1,
         false,
         {"Offset CH1 200mV (cald(0), address 0xA400) reads back as 2041 instead of 2050."},
         {{4, 10500}}},
        {"a word above 16639 that takes",
         {{5, "20000"}},
         0,
         true,
         {"Gain CH1 50mV (cald(5)) is 20000", "only its low byte could be checked",
          "reads back as 16416, as it should"},
         {{5, 20000}}},
        {"a word above 16639 that is lost",
         {{5, "20000"}, {8, "9950"}},
         6,
         false,
         {"Gain CH1 50mV (cald(5), address 0xA405) reads back as 9893 instead of 16416 (20000 "
          "was written; a read gives at most 16639)."},
         {{8, 9950}}},
    };
    for (const Case& c : cases) {
        startUp();
        open();
        ASSERT_EQ(st->calStored, kFactory);
        for (const auto& [box, text] : c.edits)
            cal->cald[std::size_t(box)]->setText(QString::fromLatin1(text));
        sim->faults.dropPackets = c.dropPackets;
        host.clearMessages();
        cal->cmdwritecal->click();
        ASSERT_EQ(host.messages().size(), 1u) << c.what;
        const ShownMessage& m = lastMessage();
        for (const char* part : c.says)
            EXPECT_TRUE(m.text.contains(QString::fromLatin1(part))) << m.text.toStdString();
        EXPECT_EQ(m.icon, c.ok ? MsgIcon::Information : MsgIcon::Critical) << c.what;
        EXPECT_EQ(cal->calstatus->text().startsWith("Write failed"), !c.ok) << c.what;
        EXPECT_EQ(cal->calstatus->text() == "Write complete", c.ok) << c.what;
        EXPECT_EQ(cal->ProgressBar1->value() == 100, c.ok) << c.what;
        if (!c.ok) {
            EXPECT_TRUE(m.text.contains(cal->lastBackupFile())) << c.what;
        }

        CalRecord held = kFactory;
        for (const auto& [word, value] : c.held) held[std::size_t(word)] = value;
        EXPECT_EQ(st->calStored, held) << c.what;
        EXPECT_EQ(st->calPending, held) << c.what;
        QStringList texts;
        for (std::int32_t v : held) texts << QString::number(v);
        EXPECT_EQ(boxes(), texts) << c.what;
        w.reset();
        sim.reset();
    }

    // The next calibration computes from what the instrument holds: 10500 x 1000 / 960.
    startUp();
    open();
    cal->cald[0]->setText("2050");
    cal->cald[4]->setText("10500");
    sim->faults.dropPackets = 1;
    cal->cmdwritecal->click();
    ui.ch1vdiv->setCurrentText("0.2V");
    st->measRec[0][MeasPeakToPeak] = 960;
    cal->cmdcalgain->click();
    EXPECT_EQ(cal->cald[4]->text(), "10938");
}

// Unplugged in the middle of a write: before the program's end the user learns that the record
// in the instrument is incomplete, where it broke off and what can put it back.
TEST_F(CalibrationWindow, AWriteThatBreaksOffSaysWhatTheFlashHolds)
{
    struct Case {
        const char* what;
        bool backup;
    };
    const Case cases[] = {{"with a backup", true}, {"without a backup", false}};
    for (const Case& c : cases) {
        startUp();
        if (!c.backup) sim->faults.noAnswer = true; // nothing read, so nothing to back up
        open();
        sim->faults.noAnswer = false;
        cal->cald[4]->setText("10500");
        cal->cald[8]->setText("9950");
        sim->faults.writesBeforeFailure = 5; // the sixth word's packet fails
        host.clearMessages();
        if (!c.backup) host.queueAnswer(MsgResult::Yes); // write anyway
        try {
            cal->cmdwritecal_Click();
            FAIL() << c.what << ": the failed write did not end the program";
        } catch (const test::ProgramEnded& e) {
            EXPECT_NE(e.status, 0);
        }
        const QStringList texts = host.messageTexts();
        ASSERT_GE(texts.size(), 2) << c.what;
        EXPECT_EQ(texts.back(), "Error finding TLX2B device. Aborting application.");
        const QString& said = texts[texts.size() - 2];
        for (const char* part : {"Gain CH1 50mV (cald(5), address 0xA405)",
                                 "The calibration record in the instrument is incomplete"})
            EXPECT_TRUE(said.contains(QString::fromLatin1(part))) << said.toStdString();
        if (c.backup) {
            ASSERT_FALSE(cal->lastBackupFile().isEmpty());
            EXPECT_TRUE(said.contains(cal->lastBackupFile())) << said.toStdString();
            EXPECT_TRUE(said.contains("\"Restore from backup...\"")) << said.toStdString();
        } else {
            EXPECT_TRUE(said.contains("No backup was saved")) << said.toStdString();
        }
        EXPECT_EQ(sim->flashWord(0xA404), 10500) << "written before the break";
        EXPECT_EQ(sim->flashWord(0xA408), 10018) << "not reached";
        w.reset();
        sim.reset();
    }
}

TEST_F(CalibrationWindow, AReadThatTimesOutChangesNothing)
{
    startUp();
    open();
    // An unsaved entry that differs from the flash. It shows below that a failed read leaves the
    // user's typing alone, both in the box and in calPending.
    cal->cald[0]->setText("2222");
    sim->faults.noAnswer = true;
    host.clearMessages();
    cal->cmdreadcald->click();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(lastMessage().text.contains("Offset CH1 200mV (address 0xA400)"))
        << lastMessage().text.toStdString();
    EXPECT_EQ(lastMessage().title, "Read Calibration Data");
    EXPECT_EQ(cal->calstatus->text(), "Read failed: no answer from the instrument");
    EXPECT_EQ(st->calStored, kFactory);
    EXPECT_EQ(st->calPending[0], 2222);
    EXPECT_EQ(cal->cald[0]->text(), "2222");
    EXPECT_EQ(cal->cald[1]->text(), "2056");

    // The next write sends what the boxes show, not something the failed read took.
    sim->faults.noAnswer = false;
    cal->cmdwritecal->click();
    EXPECT_EQ(cal->calstatus->text(), "Write complete");
    EXPECT_EQ(sim->flashWord(0xA400), 2222);
    EXPECT_EQ(sim->flashWord(0xA401), 2056);
}

TEST_F(CalibrationWindow, EntriesAreFlashWords)
{
    startUp();
    open();
    // Taken while the box holds a valid word. The loop compares against this colour, so the test
    // does not depend on which colour marks an invalid entry.
    const QPalette normal = cal->cald[7]->palette();
    struct Case {
        const char* text;
        bool valid;
    };
    // A very long run of digits, to check that the conversion refuses it instead of overflowing
    // into some number. The string is a named object because the table below keeps only the
    // pointer from c_str() and needs it to stay alive.
    const std::string digits(10000, '7');
    // Blanks around a number are accepted; signs, fractions, exponents, hexadecimal and trailing
    // letters are not. Both limits are tried with their neighbours where the type allows: 65535
    // passes and 65536 fails. The last entry is valid again, so that calPending holds 9947 after
    // the loop.
    const Case cases[] = {
        {"0", true},      {"65535", true},  {" 9947 ", true}, {"", false},
        {"abc", false},   {"-1", false},    {"65536", false}, {"12.5", false},
        {"99999", false}, {"1e9", false},   {"1e300", false}, {"nan", false},
        {"0x10", false},  {"12abc", false}, {"-", false},     {digits.c_str(), false},
        {"9947", true}};
    for (const Case& c : cases) {
        cal->cald[7]->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(cal->entryValid(7), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(cal->cald[7]->palette().color(QPalette::Base) == normal.color(QPalette::Base),
                  c.valid)
            << '"' << c.text << '"';
        // The colour alone says nothing to a screen reader, so an invalid box also carries a
        // description, and it must go away as soon as the entry is valid.
        EXPECT_EQ(cal->cald[7]->accessibleDescription().isEmpty(), c.valid) << c.text;
    }
    EXPECT_EQ(st->calPending[7], 9947);
    cal->cald[7]->setText("65535");
    cal->cald[7]->setText("12.5"); // invalid: calPending keeps the last word
    EXPECT_EQ(st->calPending[7], 65535);

    markWire();
    host.clearMessages();
    cal->cmdwritecal->click();
    ASSERT_EQ(host.messages().size(), 1u);
    // calPending still holds a usable 65535, yet the write is refused. Otherwise the instrument
    // would get a word that the box does not show.
    EXPECT_EQ(lastMessage().text, "Gain CH2 50mV (cald(7)) holds \"12.5\", which is not a whole "
                                  "number from 0 to 65535.\rNothing was written.");
    EXPECT_TRUE(commandsSinceMark().empty());
    EXPECT_EQ(sim->flashWord(0xA407), 9947);
    // The entries are checked before the backup is made, so a refused write leaves no file behind.
    EXPECT_TRUE(cal->lastBackupFile().isEmpty());
}

// ---- backups ----

TEST_F(CalibrationWindow, AWriteBacksUpTheRecordAsLastRead)
{
    startUp();
    open();
    cal->cald[4]->setText("10500");
    cal->cmdwritecal->click();
    ASSERT_EQ(cal->calstatus->text(), "Write complete");
    const QString first = cal->lastBackupFile();
    EXPECT_EQ(QFileInfo(first).absolutePath(), backupFolder());
    // Only the beginning of the name is compared, which leaves the rest free to keep two backups
    // apart.
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("calibration-20261218-10"));
    QString error;
    std::optional<CalBackup> b = loadCalBackup(first, &error);
    ASSERT_TRUE(b) << error.toStdString();
    EXPECT_EQ(b->words, kFactory); // as read, not as written
    EXPECT_EQ(b->ids.hardwareId, 513);
    EXPECT_EQ(b->ids.firmwareId, 262);

    // The next backup holds what the first write left in the instrument.
    cal->cald[4]->setText("10600");
    cal->cmdwritecal->click();
    // Two writes in one test must give two files. If the second reused the name, the backup of the
    // factory record would be lost.
    ASSERT_NE(cal->lastBackupFile(), first);
    b = loadCalBackup(cal->lastBackupFile(), &error);
    ASSERT_TRUE(b) << error.toStdString();
    EXPECT_EQ(b->words[4], 10500);
}

// The backup is a safety net, not a condition: when it cannot be made the user is asked, and
// Yes writes.
TEST_F(CalibrationWindow, ABackupThatCannotBeMadeAsksBeforeTheWrite)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* reason;
    };
    const Case cases[] = {
        {"a backup folder that cannot be made",
         [this] {
             QFile blocker(appData.filePath("file"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             st->appDataDir = blocker.fileName(); // a file where the folder would go
         },
         "cannot be made"},
        {"no record read yet",
         [this] { sim->faults.noAnswer = true; }, // the window's first read fails
         "have not been read from the instrument"},
    };
    for (const Case& c : cases) {
        w.reset();
        sim.reset();
        startUp();
        c.arrange();
        open();
        sim->faults.noAnswer = false;
        cal->cald[4]->setText("10500");
        for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
            const bool yes = answer == MsgResult::Yes;
            markWire();
            host.clearMessages();
            host.queueAnswer(answer);
            cal->cmdwritecal->click();
            ASSERT_EQ(host.messages().size(), 1u) << c.what;
            const ShownMessage& m = host.messages()[0];
            EXPECT_TRUE(m.text.startsWith("The calibration words could not be backed up: "))
                << m.text.toStdString();
            EXPECT_TRUE(m.text.endsWith(". Write anyway?")) << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QString::fromLatin1(c.reason))) << m.text.toStdString();
            EXPECT_EQ(m.buttons, MsgButtons::YesNo);
            EXPECT_EQ(count(34), yes ? 12 : 0) << c.what;
            EXPECT_EQ(sim->flashWord(0xA404), yes ? 10500 : 10124) << c.what;
            EXPECT_EQ(cal->calstatus->text() == "Write complete", yes) << c.what;
        }
        EXPECT_TRUE(cal->lastBackupFile().isEmpty()) << c.what;
    }
}

TEST_F(CalibrationWindow, RestoreLoadsABackupIntoTheBoxesNotTheFlash)
{
    startUp();
    open();
    CalBackup backup;
    backup.saved = QDateTime(QDate(2026, 11, 2), QTime(9, 30, 0), Qt::UTC);
    backup.words = {2030, 2060, 2040, 2050, 10100, 9900, 10050, 9950, 10010, 101, 71};
    backup.ids = {513, 262};
    // Writes a backup in the program's own format and returns its path. The QFile is destroyed
    // when the lambda returns, which closes it and puts its contents on disk before the window
    // opens the same file.
    const auto file = [this](const CalBackup& b, const QString& name) {
        QFile f(appData.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(formatCalBackup(b));
        return f.fileName();
    };
    markWire();
    host.queueFileName(file(backup, "mine.txt"));
    cal->cmdrestorebackup->click();
    ASSERT_EQ(host.dialogs().size(), 1u);
    // The dialog starts in the backup folder even though the file picked here lies elsewhere, so
    // files from other places can be restored too.
    EXPECT_EQ(host.dialogs()[0].dir, backupFolder());
    EXPECT_EQ(boxes(), QStringList({"2030", "2060", "2040", "2050", "10100", "9900", "10050",
                                    "9950", "10010", "101", "71"}));
    EXPECT_EQ(st->calPending, backup.words);
    // Unlike the defaults button, a restore leaves calStored alone. The record last read is still
    // what the instrument holds, and the next write has to back up that one.
    EXPECT_EQ(st->calStored, kFactory);
    EXPECT_TRUE(commandsSinceMark().empty());
    EXPECT_EQ(cal->calstatus->text(), "Backup of 2026-11-02 09:30:00 loaded: press  <" + kWrite +
                                          ">  to store it in the instrument");

    // Another instrument's backup: asked first; No loads nothing.
    cal->cmdsetalltodefault->click(); // answered No: nothing changes
    CalBackup other = backup;
    other.words[0] = 1999;
    // Only the hardware ID differs, which is enough for the question. The first word is changed as
    // well, so that cald[0] tells the two backups apart.
    other.ids = {514, 262};
    host.queueFileName(file(other, "other.txt"));
    // No answer is queued for this click, and the simulated host then answers a Yes/No question
    // with No. The box has to keep the 2030 of the first backup.
    host.clearMessages();
    cal->cmdrestorebackup->click();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(lastMessage().buttons, MsgButtons::YesNo);
    EXPECT_TRUE(lastMessage().text.contains("hardware ID 514")) << lastMessage().text.toStdString();
    EXPECT_EQ(cal->cald[0]->text(), "2030");
    host.queueFileName(file(other, "other.txt"));
    host.queueAnswer(MsgResult::Yes);
    cal->cmdrestorebackup->click();
    EXPECT_EQ(cal->cald[0]->text(), "1999");

    // A file that is no backup: said, nothing loaded.
    QFile junk(appData.filePath("junk.txt"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("hello\n");
    // QFile buffers what is written, so it is closed here; otherwise the window could find an
    // empty file instead of the text.
    junk.close();
    host.queueFileName(junk.fileName());
    host.clearMessages();
    cal->cmdrestorebackup->click();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(lastMessage().text.contains("cannot be restored"));
    EXPECT_EQ(cal->cald[0]->text(), "1999");
    EXPECT_TRUE(commandsSinceMark().empty());
}

// ---- guided calibrations ----

TEST_F(CalibrationWindow, SetUpButtonsAskAndSetTheFrontPanel)
{
    struct Case {
        QPushButton* frmcalibration::*button;
        const char* title;
        const char* message;
        const char* timeBase;
        bool viaTrigger;
        const char* vdiv;
        bool trig1;
        const char* ready;
    };
    const Case cases[] = {
        {&frmcalibration::cmdsetforcalgainl, "Calibrate Low Gain CH1",
         "Connect 1Vpp, 10 MHz Sine Wave to selected trigger input and \rconnect sampler input "
         "CH1 to trigger output!\rThen press  <Cal GL1>",
         "20ns/div", true, "0.2V", false,
         "Ready for CH1 gain calibration @200mV/div, Press  <Cal GL1>  after CH1 display is "
         "visible"},
        {&frmcalibration::cmdsetforcalgainl2, "Calibrate Low Gain CH2",
         "Connect 1Vpp, 10 MHz Sine Wave to selected trigger input and \rconnect sampler input "
         "CH2 to trigger output!\rThen press  <Cal GL2>",
         "20ns/div", false, "0.2V", false,
         "Ready for CH2 gain calibration @200mV/div, Press  <Cal GL2>  after CH2 display is "
         "visible"},
        {&frmcalibration::cmdsetforcalgainh, "Calibrate High Gain CH1",
         "Connect 200mVpp, 10 MHz Sine Wave to selected trigger input and \rconnect sampler "
         "input CH1 to trigger output!\rThen press  <Cal GH1>",
         "20ns/div", true, "50mV", false,
         "Ready for CH1 high gain calibration @50mV/div, Press  <Cal GH1>  after CH1 display is "
         "visible"},
        {&frmcalibration::cmdsetforcalgainh2, "Calibrate High Gain CH2",
         "Connect 200mVpp, 10 MHz Sine Wave to selected trigger input and \rconnect sampler "
         "input CH2 to trigger output!\rThen press  <Cal GH2>",
         "20ns/div", true, "50mV", false,
         "Ready for CH2 high gain calibration @50mV/div, Press  <Cal GH2>  after CH2 display is "
         "visible"},
        {&frmcalibration::cmdsetforcall, "Calibrate Offset - Low Gain",
         "Make sure that trigger is present and  sampler inputs are disconnectand or 0V! \rThen "
         "press  <Cal. OffsetL>",
         "20ns/div", true, "0.2V", false,
         "Ready for CH1 AND CH2 offset calibration @200mV/div, Press  <Cal. OffsetL>  after CH1 "
         "AND CH2 display is visible"},
        {&frmcalibration::cmdsetforcalh, "Calibrate Offset - High Gain",
         "Make sure that trigger is present and  sampler inputs are disconnectand or 0V! \rThen "
         "press  <Cal. OffsetH>",
         "20ns/div", false, "50mV", false,
         "Ready for CH1 AND CH2 offset calibration @50mV/div, Press  <Cal. OffsetH>  after CH1 "
         "AND CH2 display is visible"},
        {&frmcalibration::cmdsetforcalhscale, "Calibrate Horizontal Scale",
         "Connect 1Vpp, 10 MHz Sine Wave to selected trigger input and \rconnect sampler input "
         "CH1 to trigger output!\rThen press  <Cal. time base scale>",
         "100ns/div", true, "0.2V", true,
         "Ready for time base scale calibration, Press  <Cal. time base scale>  after CH1 "
         "display is visible"},
        {&frmcalibration::cmdsetforlinearitycal, "Calibrate Linearity Scale",
         "Connect 1Vpp, 10 MHz Sine Wave to selected trigger input and \rconnect sampler input "
         "CH1 to trigger output!\rThen press  <Cal. Time Base Linearity>",
         "20ns/div", true, "0.2V", true,
         "Ready for time base linearity calibration, Press  <Cal. Time Base Linearity>"},
    };
    startUp();
    open();
    for (const Case& c : cases) {
        const std::string what = c.title;
        // A front panel far from every set-up; the software offset on.
        w->cmdstop_Click();
        ui.seltimediv->setCurrentText("1ns/div");
        ui.ch1vdiv->setCurrentText("1V");
        ui.ch2vdiv->setCurrentText("10mV");
        ui.trigsource->setCurrentText("TRIG2");
        for (QCheckBox* b : {ui.average, ui.ch1enable, ui.ch2enable, ui.inviatr1, ui.inviatr2})
            b->setChecked(false);
        st->settings.softwareOffset = true; // as the menu leaves it after a measurement
        ui.cmdcaloofset->setChecked(true);
        st->softOffsetCH1 = 5;
        cal->calstatus->setText("before");

        // Cancel changes nothing.
        host.queueAnswer(MsgResult::Cancel);
        (cal->*c.button)->click();
        EXPECT_EQ(ui.seltimediv->currentText(), "1ns/div") << what;
        EXPECT_FALSE(ui.average->isChecked()) << what;
        EXPECT_EQ(cal->calstatus->text(), "before") << what;
        EXPECT_EQ(st->scopeState, "stoped") << what;

        host.clearMessages();
        (cal->*c.button)->click();
        ASSERT_EQ(host.messages().size(), 1u) << what;
        const ShownMessage& m = lastMessage();
        EXPECT_EQ(m.title, c.title);
        EXPECT_EQ(m.text, c.message) << what;
        EXPECT_EQ(m.buttons, MsgButtons::OkCancel) << what;
        EXPECT_EQ(m.icon, MsgIcon::Information) << what;
        EXPECT_TRUE(ui.average->isChecked()) << what;
        EXPECT_TRUE(ui.ch1enable->isChecked() && ui.ch2enable->isChecked()) << what;
        EXPECT_EQ(ui.seltimediv->currentText(), c.timeBase) << what;
        EXPECT_EQ(ui.inviatr1->isChecked(), c.viaTrigger) << what;
        EXPECT_EQ(ui.inviatr2->isChecked(), c.viaTrigger) << what;
        EXPECT_EQ(ui.ch1vdiv->currentText(), c.vdiv) << what;
        EXPECT_EQ(ui.ch2vdiv->currentText(), c.vdiv) << what;
        EXPECT_EQ(ui.trigsource->currentText(), c.trig1 ? "TRIG1" : "TRIG2") << what;
        if (c.trig1) {
            EXPECT_EQ(st->trigLevel, 2048) << what; // set to zero
        }
        const bool offset = m.title.startsWith("Calibrate Offset");
        EXPECT_EQ(ui.cmdcaloofset->isChecked(), !offset) << what;
        EXPECT_EQ(st->softOffsetCH1, offset ? 0 : 5) << what;
        EXPECT_EQ(cal->calstatus->text(), c.ready) << what;
        EXPECT_EQ(st->scopeState, "startscope") << what;
        EXPECT_TRUE(st->acqRunning) << what;
    }
}

TEST_F(CalibrationWindow, GainButtonsAcceptTheirWindow)
{
    struct Case {
        QPushButton* frmcalibration::*button;
        int channel;
        const char* vdiv;
        double vppMv;
        int field;
        const char* result; // nullptr: rejected
    };
    const Case cases[] = {
        {&frmcalibration::cmdcalgain, 1, "0.2V", 952.6, 4, "10493"},
        {&frmcalibration::cmdcalgain, 1, "0.2V", 909.5, 4, "10989"},
        {&frmcalibration::cmdcalgain, 1, "0.2V", 909.4, 4, nullptr},
        {&frmcalibration::cmdcalgain, 1, "0.2V", 1111.0, 4, "9001"},
        {&frmcalibration::cmdcalgain, 1, "0.2V", 1112.0, 4, nullptr},
        {&frmcalibration::cmdcalg2l, 2, "0.2V", 1000.0, 6, "10000"},
        {&frmcalibration::cmdcalg2l, 2, "0.2V", 1112.0, 6, nullptr},
        {&frmcalibration::cmdcalgain1h, 1, "50mV", 182.0, 5, "10989"},
        {&frmcalibration::cmdcalgain1h, 1, "50mV", 222.0, 5, "9009"},
        {&frmcalibration::cmdcalgain1h, 1, "50mV", 181.4, 5, nullptr},
        {&frmcalibration::cmdcalgain2h, 2, "50mV", 222.6, 7, nullptr},
        {&frmcalibration::cmdcalgain2h, 2, "50mV", 205.0, 7, "9756"}, // 9756.10
    };
    const char* const complete[] = {"",
                                    "",
                                    "",
                                    "",
                                    "CH1 low gain calibration complete! Press  <",
                                    "CH1 high gain calibration complete! Press  <",
                                    "CH2 low gain calibration complete! Press  <",
                                    "CH2 high gain calibration complete! Press  <"};
    startUp();
    open();
    defaults();
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.field) + " at " + std::to_string(c.vppMv);
        (c.channel == 1 ? ui.ch1vdiv : ui.ch2vdiv)->setCurrentText(c.vdiv);
        st->measRec[std::size_t(c.channel - 1)][MeasPeakToPeak] = c.vppMv;
        cal->cald[std::size_t(c.field)]->setText("10000");
        cal->calstatus->setText("before");
        host.clearMessages();
        (cal->*c.button)->click();
        if (c.result) {
            EXPECT_TRUE(host.messages().empty()) << what;
            EXPECT_EQ(cal->cald[std::size_t(c.field)]->text(), c.result) << what;
            EXPECT_EQ(st->calPending[std::size_t(c.field)], QString(c.result).toInt()) << what;
            EXPECT_EQ(cal->calstatus->text(), complete[c.field] + kWrite + ">") << what;
        } else {
            ASSERT_EQ(host.messages().size(), 1u) << what;
            EXPECT_EQ(lastMessage().text, "Sampled data out of range!\rMake sure that trigger "
                                          "signal is present and\rSampler input CH" +
                                              QString::number(c.channel) +
                                              " is connected to trigger out")
                << what;
            EXPECT_EQ(lastMessage().title,
                      c.field == 4 || c.field == 6 ? "Calibrate Low Gain" : "Calibrate High Gain");
            EXPECT_EQ(lastMessage().icon, MsgIcon::Warning);
            EXPECT_EQ(cal->cald[std::size_t(c.field)]->text(), "10000") << what;
            EXPECT_EQ(cal->calstatus->text(), "before") << what;
        }
        EXPECT_EQ(st->calStored, kDefaults) << what;
    }

    // Pressed twice on the same measurement: the same word, computed from calStored each time.
    ui.ch1vdiv->setCurrentText("0.2V");
    st->measRec[0][MeasPeakToPeak] = 952.6;
    cal->cmdcalgain->click();
    cal->cmdcalgain->click();
    EXPECT_EQ(cal->cald[4]->text(), "10493");

    // The wrong range asks for the set-up first.
    const struct {
        QPushButton* frmcalibration::*button;
        const char* vdiv;
        const char* text;
        const char* title;
    } wrong[] = {
        {&frmcalibration::cmdcalgain, "50mV",
         "Scope settings are incorrect!\rPlease press  <Set "
         "Cal>-Button first",
         "Calibrate Low Gain"},
        {&frmcalibration::cmdcalgain1h, "0.2V",
         "Scope settings are incorrect!\rPlease press  "
         "<Set Cal>-Button first",
         "Calibrate High Gain"},
    };
    for (const auto& c : wrong) {
        ui.ch1vdiv->setCurrentText(c.vdiv);
        host.clearMessages();
        (cal->*c.button)->click();
        ASSERT_EQ(host.messages().size(), 1u);
        EXPECT_EQ(lastMessage().text, c.text);
        EXPECT_EQ(lastMessage().title, c.title);
        EXPECT_EQ(cal->cald[4]->text(), "10493");
    }
}

TEST_F(CalibrationWindow, OffsetButtonsCalibrateBothChannels)
{
    startUp();
    open();
    defaults();
    const auto set = [this](const char* v1, const char* v2, bool vt1, bool vt2, double vpp1,
                            double vpp2, double mean1, double mean2) {
        ui.ch1vdiv->setCurrentText(v1);
        ui.ch2vdiv->setCurrentText(v2);
        ui.inviatr1->setChecked(vt1);
        ui.inviatr2->setChecked(vt2);
        st->measRec[0][MeasPeakToPeak] = vpp1;
        st->measRec[1][MeasPeakToPeak] = vpp2;
        st->measRec[0][MeasMean] = mean1;
        st->measRec[1][MeasMean] = mean2;
        host.clearMessages();
    };
    // High gain: CH1 via trigger, 3 steps per mV: 2.4 mV -> 7; CH2 direct, 6 steps: -1.5 -> -9.
    set("50mV", "10mV", true, false, 10, 29.9, 2.4, -1.5);
    cal->cmdcaoffseth->click();
    EXPECT_TRUE(host.messages().empty());
    EXPECT_EQ(cal->cald[1]->text(), "2041");
    EXPECT_EQ(cal->cald[3]->text(), "2057");
    EXPECT_EQ(cal->calstatus->text(), "Calculate offset calibration values for high gain "
                                      "comlete! Press  <" +
                                          kWrite + ">");
    // Low gain: CH1 direct, 2 steps: 2.4 -> 4.8 -> 5; CH2 via trigger, 1 step: -3.
    set("0.2V", "1V", false, true, 10, 10, 2.4, -3.0);
    cal->cmdcaoffsetl->click();
    EXPECT_TRUE(host.messages().empty());
    EXPECT_EQ(cal->cald[0]->text(), "2043");
    EXPECT_EQ(cal->cald[2]->text(), "2051");
    EXPECT_EQ(cal->calstatus->text(), "Calculate offset calibration values for low gain "
                                      "complete! Press  <" +
                                          kWrite + ">");

    const struct {
        QPushButton* frmcalibration::*button;
        const char* v1;
        const char* v2;
        double vpp1, vpp2;
        const char* text;
        const char* title;
    } rejected[] = {
        {&frmcalibration::cmdcaoffseth, "50mV", "0.1V", 10, 10,
         "Scope settings are incorrect!\rPlease press  <Set for CalH>-Button first",
         "Calibrate Offset - High Gain"},
        {&frmcalibration::cmdcaoffsetl, "50mV", "0.2V", 10, 10,
         "Scope settings are incorrect!\rPlease press  <Set for CalL>-Button first",
         "Calibrate Offset - Low Gain"},
        {&frmcalibration::cmdcaoffseth, "50mV", "50mV", 10, 30,
         "Sampled data out of range!\rMake sure that trigger signal is present and\rSampler "
         "inputs are disconnected or 0V",
         "Calibrate Offset - High Gain"},
        {&frmcalibration::cmdcaoffsetl, "0.2V", "0.2V", 30, 0,
         "Sampled data out of range!\rMake sure that trigger signal is present and\rSampler "
         "inputs are disconnected or 0V",
         "Calibrate Offset - Low Gain"},
    };
    for (const auto& c : rejected) {
        set(c.v1, c.v2, false, false, c.vpp1, c.vpp2, 20, 20);
        (cal->*c.button)->click();
        ASSERT_EQ(host.messages().size(), 1u) << c.text;
        EXPECT_EQ(lastMessage().text, c.text);
        EXPECT_EQ(lastMessage().title, c.title);
        EXPECT_EQ(lastMessage().icon, MsgIcon::Warning);
        EXPECT_EQ(boxes().mid(0, 4), QStringList({"2043", "2041", "2051", "2057"}));
    }
    EXPECT_EQ(st->calStored, kDefaults);
}

TEST_F(CalibrationWindow, TimeBaseScaleFromTheMeasuredFrequency)
{
    startUp();
    open();
    defaults();
    ui.seltimediv->setCurrentText("100ns/div");
    ASSERT_EQ(st->ptsPerSecond, 640e6);
    struct Case {
        double hz;
        const char* result; // nullptr: rejected
    };
    const Case cases[] = {{10.05e6, "9950"},
                          {9000000, nullptr},
                          {11000000, nullptr},
                          {9000001, "11000"},
                          {10999999, "9000"}};
    cal->calstatus->setText("unchanged");
    for (const Case& c : cases) {
        cal->cald[8]->setText("10000");
        st->measRec[0][MeasFrequency] = c.hz / 640e6; // cycles per point
        host.clearMessages();
        cal->cmdcaltb->click();
        if (c.result) {
            EXPECT_TRUE(host.messages().empty()) << c.hz;
            EXPECT_EQ(cal->cald[8]->text(), c.result) << c.hz;
        } else {
            ASSERT_EQ(host.messages().size(), 1u) << c.hz;
            EXPECT_EQ(lastMessage().text, "Frequency out of range!\rMake sure that 10MHz trigger "
                                          "signal is present and\rSampler input CH1 is connected "
                                          "to trigger out");
            EXPECT_EQ(lastMessage().title, "Calibrate Horizontal Scale");
            EXPECT_EQ(cal->cald[8]->text(), "10000");
        }
    }
    EXPECT_EQ(cal->calstatus->text(), "unchanged");

    ui.seltimediv->setCurrentText("50ns/div");
    cal->cald[8]->setText("10000");
    st->measRec[0][MeasFrequency] = 10.05e6 / 1.28e9;
    host.clearMessages();
    cal->cmdcaltb->click();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(lastMessage().text,
              "Scope settings are incorrect!\rPlease press  <Set for Cal GL>-Button first");
    EXPECT_EQ(cal->cald[8]->text(), "10000");
}

TEST_F(CalibrationWindow, AResultOutside16BitsIsReportedAndNotStored)
{
    startUp();
    open();
    defaults();
    // Only a stored word far outside its range gets there.
    st->calStored[4] = 60000;
    st->calStored[1] = 5;
    ui.ch1vdiv->setCurrentText("0.2V");
    st->measRec[0][MeasPeakToPeak] = 910;
    host.clearMessages();
    cal->cmdcalgain->click();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(lastMessage().text.startsWith("The new value 65934 for Gain CH1 200mV does not "
                                              "fit a calibration word (0 to 65535)"))
        << lastMessage().text.toStdString();
    EXPECT_EQ(cal->cald[4]->text(), "10000");
    EXPECT_EQ(st->calPending[4], 10000);

    // Offsets: CH1 would be 5 - 7 = -2; neither word changes.
    ui.ch1vdiv->setCurrentText("50mV");
    ui.ch2vdiv->setCurrentText("50mV");
    ui.inviatr1->setChecked(true);
    st->measRec[0][MeasPeakToPeak] = st->measRec[1][MeasPeakToPeak] = 5;
    st->measRec[0][MeasMean] = 2.4;
    st->measRec[1][MeasMean] = 1.0;
    host.clearMessages();
    cal->cmdcaoffseth->click();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(lastMessage().text.contains("The new value -2 for Offset CH1 50mV"));
    EXPECT_EQ(cal->cald[1]->text(), "2048");
    EXPECT_EQ(cal->cald[3]->text(), "2048");
}

// ---- linearity ----

class LinearityWindow : public CalibrationWindow {
protected:
    // config is read when the instrument is built, so the step time is set in the constructor,
    // before a test calls startRunning().
    LinearityWindow() { config.linearityStepUs = 50000; } // faster than the timer takes them
    // Presses the start, answered OK, and checks that the run is on.
    void start()
    {
        // Cleared first so that the question is the only message the caller finds. No answer is
        // queued, which the host takes as OK.
        host.clearMessages();
        cal->cmdcalint->click();
        ASSERT_EQ(st->scopeState, "calibrationint");
    }
    // Records the texts calstatus shows, in order, in statuses.
    void watchStatus()
    {
        // The lambda holds a pointer to the list in the fixture, so the list can be read while the
        // run goes on. The signal comes only when the text really changes, so the same text set
        // twice in a row is recorded once.
        QStringList* seen = &statuses;
        QObject::connect(cal->calstatus, &QLineEdit::textChanged,
                         [seen](const QString& t) { seen->push_back(t); });
    }
    QStringList statuses;
};

TEST_F(LinearityWindow, ARunCountsErrorsAndTheLargest)
{
    startRunning();
    open();
    watchStatus();
    markWire();
    start();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(lastMessage().text, "Linearity Calibration will take minimum 30 minutes!\r\rStart "
                                  "now?");
    EXPECT_EQ(lastMessage().title, "Calibrate Linearity");
    EXPECT_EQ(lastMessage().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(lastMessage().icon, MsgIcon::Question);
    EXPECT_EQ(commandsSinceMark(), std::vector<int>{29});
    EXPECT_EQ(sim->readTimeoutMs(), 100u);

    // Meanwhile the record can be neither read nor written.
    host.clearMessages();
    markWire();
    cal->cmdreadcald->click();
    cal->cmdwritecal->click();
    EXPECT_EQ(host.messages().size(), 2u);
    EXPECT_TRUE(commandsSinceMark().empty());

    // The progress bar shows the points done of 8000.
    for (int t = 0; t < 2000; ++t) tick();
    EXPECT_EQ(st->linCalPoint, 4500);
    EXPECT_EQ(cal->ProgressBar1->value(), 25);
    for (int t = 0; t < 8100 && st->scopeState == "calibrationint"; ++t) tick();
    EXPECT_EQ(st->scopeState, "stoped");
    EXPECT_EQ(cal->ProgressBar1->value(), 100);
    // 8000 bytes: 160 times the instrument's 50-point pattern, whose errors are 2, 254 (2),
    // 3, 253 (3), 5, 251 (5), 128, 40, 216 (40), 127 and 129 (127): 11 per pattern.
    EXPECT_EQ(cal->calerorcnt->text(), "1760");
    EXPECT_EQ(cal->calerormax->text(), "128");
    EXPECT_EQ(cal->calstatus->text(), "Calibration Completed");
    EXPECT_EQ(ui.textstatus->text(), "Calibration Completed");
    ASSERT_GE(statuses.size(), 8001);
    EXPECT_EQ(statuses[0], "Calibrating 2500 of 10500 points");
    EXPECT_EQ(statuses[statuses.size() - 2], "Calibrating 10499 of 10500 points");
    EXPECT_TRUE(commandsSinceMark().empty()); // nothing sent during the run
}

TEST_F(LinearityWindow, StartingARunResetsItsCounters)
{
    startRunning();
    open();
    markWire();
    // Saved instead of written as a fixed name, because the acquisition may be in any of its
    // states at this moment.
    const QString before = st->scopeState;
    host.queueAnswer(MsgResult::Cancel);
    cal->cmdcalint->click();
    EXPECT_TRUE(commandsSinceMark().empty());
    EXPECT_EQ(st->scopeState, before); // cancelled: the state machine goes on as it was

    start();
    // 120 bytes are two full patterns and 20 bytes more, so the point is 2620 and some errors have
    // been counted. The check that the count is above 0 makes sure that the reset below has
    // something to clear.
    ticks(120);
    w->cmdstop_Click(); // the run is left early
    ASSERT_EQ(st->linCalPoint, 2620);
    ASSERT_GT(st->linCalErrors, 0);

    // Connected only now, so the list holds the second run alone and its first entry must be point
    // 2500 again.
    watchStatus();
    start();
    EXPECT_EQ(cal->calerorcnt->text(), "0");
    EXPECT_EQ(cal->calerormax->text(), "0");
    ticks(50); // the first 50 bytes of the pattern: 11 errors, the largest 128
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.front(), "Calibrating 2500 of 10500 points");
    EXPECT_EQ(st->linCalPoint, 2550);
    EXPECT_EQ(cal->calerorcnt->text(), "11");
    EXPECT_EQ(cal->calerormax->text(), "128");
}

// A run left before its end says so in the window, however it was left, and counts no more.
TEST_F(LinearityWindow, ARunLeftEarlySaysItStopped)
{
    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"STOP", [this] { w->cmdstop_Click(); }},
        {"RUN", [this] { w->cmdstartsweep_Click(); }},
        {"a set-up button, which presses RUN",
         [this] {
             cal->cmdsetforcalhscale->click(); // answered OK
         }},
    };
    startRunning();
    open();
    for (const Case& c : cases) {
        w->cmdstop_Click();
        tick();
        start();
        ticks(83);
        ASSERT_EQ(cal->calstatus->text(), "Calibrating 2582 of 10500 points") << c.what;
        c.leave();
        tick();
        EXPECT_EQ(cal->calstatus->text(),
                  "Linearity calibration stopped before its end: 83 of 8000 points counted")
            << c.what;
        EXPECT_FALSE(st->linCalActive) << c.what;
        ticks(5);
        EXPECT_EQ(st->linCalPoint, 2583) << c.what;
        EXPECT_TRUE(cal->calstatus->text().startsWith("Linearity calibration stopped")) << c.what;
    }
}

// ---- software offset ----

TEST_F(CalibrationWindow, SoftwareOffsetFromTheMenu)
{
    struct Case {
        std::int16_t code1, code2;
        std::int16_t offset1, offset2;
        // After the out-of-range text, one message per channel out of range: what became of
        // that channel and of the other.
        std::vector<const char*> outOfRange;
    };
    const Case cases[] = {
        {2040, 2048, 8, 0, {}},
        {1749, 2347, 299, -299, {}},
        {1748, 2048, 0, 0, {"\rCH1 was not corrected.\rCH2 was corrected by +0 ADC codes."}},
        {2348, 2040, 0, 8, {"\rCH1 was not corrected.\rCH2 was corrected by +8 ADC codes."}},
        {2040, 1748, 8, 0, {"\rCH2 was not corrected.\rCH1 was corrected by +8 ADC codes."}},
        {1748, 2348, 0, 0, {"\rCH1 was not corrected.", "\rCH2 was not corrected."}},
    };
    const QString outOfRange = "Sampled data is out of range, make sure that trigger signal is "
                               "present and Sampler inputs are disconnected or 0V";
    startRunning();
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.code1) + "/" + std::to_string(c.code2);
        st->samplesCH1.fill(c.code1);
        st->samplesCH2.fill(c.code2);
        host.clearMessages();
        ui.cmdcaloofset->trigger();
        ASSERT_GE(host.messages().size(), 1u) << what;
        EXPECT_EQ(host.messages()[0].text, "Make sure that trigger signal is present and Sampler "
                                           "inputs are disconnected or 0V");
        EXPECT_EQ(host.messages()[0].buttons, MsgButtons::OkCancel);
        ASSERT_EQ(host.messages().size() - 1, c.outOfRange.size()) << what;
        for (std::size_t i = 0; i < c.outOfRange.size(); ++i)
            EXPECT_EQ(host.messages()[i + 1].text, outOfRange + c.outOfRange[i]) << what;
        EXPECT_TRUE(ui.cmdcaloofset->isChecked()) << what;
        EXPECT_EQ(st->softOffsetCH1, c.offset1) << what;
        EXPECT_EQ(st->softOffsetCH2, c.offset2) << what;
        // Clicked again: unticked and cleared, without a question.
        host.clearMessages();
        ui.cmdcaloofset->trigger();
        EXPECT_TRUE(host.messages().empty()) << what;
        EXPECT_FALSE(ui.cmdcaloofset->isChecked()) << what;
        EXPECT_EQ(st->softOffsetCH1, 0) << what;
        EXPECT_EQ(st->softOffsetCH2, 0) << what;
    }

    // Cancel: nothing ticked.
    host.queueAnswer(MsgResult::Cancel);
    ui.cmdcaloofset->trigger();
    EXPECT_FALSE(ui.cmdcaloofset->isChecked());

    // Stopped: refused while unticked; a ticked item is cleared without a word.
    st->samplesCH1.fill(2040);
    ui.cmdcaloofset->trigger();
    ASSERT_TRUE(ui.cmdcaloofset->isChecked());
    w->cmdstop_Click();
    host.clearMessages();
    ui.cmdcaloofset->trigger();
    EXPECT_TRUE(host.messages().empty());
    EXPECT_FALSE(ui.cmdcaloofset->isChecked());
    EXPECT_EQ(st->softOffsetCH1, 0);
    ui.cmdcaloofset->trigger();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(lastMessage().text, "Scope not running!");
    EXPECT_EQ(lastMessage().icon, MsgIcon::Warning);
    EXPECT_FALSE(ui.cmdcaloofset->isChecked());
}

TEST_F(CalibrationWindow, TheSoftwareOffsetMovesEveryCode)
{
    config.ch1 = [](double) { return 0.0; }; // 0 V: code 2048
    startRunning();
    st->samplesCH1.fill(2040);
    st->samplesCH2.fill(2048);
    ui.cmdcaloofset->trigger();
    ASSERT_EQ(st->softOffsetCH1, 8);
    st->samplesCH1.fill(0);
    ticks(10);
    EXPECT_EQ(st->samplesCH1[1], 2056);
    EXPECT_EQ(st->samplesCH1[505], 2056);
}

// ---- a whole guided calibration ----

// A user calibrates the CH1 gain at 200 mV/div against a square wave and writes it; the word is
// in the instrument's flash after a restart.
TEST_F(CalibrationWindow, AGuidedCalibrationEndToEnd)
{
    const QString flash = appData.filePath("flash.bin");
    config.flashFile = flash;
    // +-240 mV with a period of 50 ns. Through "Input Via Trigger" it reads twice that:
    // 960 mV peak to peak.
    config.ch1 = [](double tPs) {
        double phase = std::fmod(tPs, 50000.0);
        if (phase < 0) phase += 50000.0;
        return phase < 25000.0 ? 240.0 : -240.0;
    };
    startRunning();
    ui.Check1->setChecked(true); // the measurements
    open();
    ASSERT_EQ(cal->cald[4]->text(), "10124");

    cal->cmdsetforcalgainl->click();
    ASSERT_EQ(cal->calstatus->text(), "Ready for CH1 gain calibration @200mV/div, Press  <Cal "
                                      "GL1>  after CH1 display is visible");
    for (int t = 0; t < 100 && st->measRec[0][MeasPeakToPeak] != 960.0; ++t) tick();
    ASSERT_EQ(st->measRec[0][MeasPeakToPeak], 960.0);

    // 10124 x 1000 / 960 = 10545.83
    cal->cmdcalgain->click();
    EXPECT_EQ(cal->cald[4]->text(), "10546");
    cal->cmdwritecal->click();
    EXPECT_EQ(cal->calstatus->text(), "Write complete");
    EXPECT_TRUE(st->acqRunning); // the write paused it only
    cal->cmdreadcald->click();
    EXPECT_EQ(cal->cald[4]->text(), "10546");
    EXPECT_EQ(cal->calstatus->text(), "Read complete");

    // The instrument switched off and on again keeps it; the backup keeps the old word.
    w.reset();
    sim.reset();
    sim::SimInstrument again(host, config);
    EXPECT_EQ(again.flashWord(0xA404), 10546);
    EXPECT_EQ(again.flashWord(0xA405), 9893);
    QString error;
    const QStringList backups = QDir(backupFolder()).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    const std::optional<CalBackup> b = loadCalBackup(backupFolder() + "/" + backups[0], &error);
    ASSERT_TRUE(b) << error.toStdString();
    EXPECT_EQ(b->words[4], 10124);
}

// ---- accessibility ----

TEST_F(CalibrationWindow, BoxesAndButtonsSayWhatTheyAre)
{
    startUp();
    open();
    const char* const names[] = {"Offset CH1 200mV",     "Offset CH1 50mV", "Offset CH2 200mV",
                                 "Offset CH2 50mV",      "Gain CH1 200mV",  "Gain CH1 50mV",
                                 "Gain CH2 200mV",       "Gain CH2 50mV",   "Time base scale",
                                 "Bridge offset at 8ns", "ADC delay"};
    // Finds the label that names a control, or null if there is none. A label has at most one
    // buddy, so two boxes cannot share the same label; each needs its own.
    const auto buddyOf = [this](const QWidget* control) -> QLabel* {
        for (QLabel* l : cal->findChildren<QLabel*>())
            if (l->buddy() == control) return l;
        return nullptr;
    };
    for (std::size_t i = 0; i < kCalWords; ++i) {
        const QLineEdit* box = cal->cald[i];
        EXPECT_EQ(box->objectName(), QStringLiteral("cald(%1)").arg(i));
        // Looks the box up by its name as well, which shows that the name is unique enough to find
        // this box and not another.
        EXPECT_EQ(cal->findChild<QLineEdit*>(QStringLiteral("cald(%1)").arg(i)), box);
        EXPECT_EQ(box->accessibleName(), names[i]);
        EXPECT_FALSE(box->toolTip().isEmpty()) << names[i];
    }
    // Buddies: the channel heads in the frames, the captions in the Horizontal frame.
    const struct {
        const QWidget* control;
        const char* label;
    } buddies[] = {
        {cal->cald[0], "CH1 "},
        {cal->cald[3], "CH2 "},
        {cal->cald[4], "CH1"},
        {cal->cald[7], "CH2"},
        {cal->cald[8], "Scale"},
        {cal->cald[9], " Bridge offset@8ns"},
        {cal->cald[10], "ADC Delay"},
        {cal->cald61, "Hardware ID"},
        {cal->cald62, "Firmware ID"},
        {cal->calstatus, "Status"},
        {cal->calerorcnt, "Error count"},
        {cal->calerormax, "Max Error(ps)"},
    };
    for (const auto& b : buddies) {
        const QLabel* l = buddyOf(b.control);
        ASSERT_NE(l, nullptr) << b.label;
        EXPECT_EQ(l->text(), b.label);
    }
    // Covers the line edits that are not in the table too, so a box added later without a label
    // fails here.
    for (const QLineEdit* e : cal->findChildren<QLineEdit*>())
        EXPECT_NE(buddyOf(e), nullptr) << e->objectName().toStdString();
    // Nothing is announced by its control name; labels without a buddy are read by their text.
    for (const QWidget* c : cal->findChildren<QWidget*>()) {
        // A widget without a name usually has no accessible name either. The two empty strings
        // would be equal and fail the check below, though nothing is wrong with the widget.
        if (c->objectName().isEmpty()) continue;
        EXPECT_NE(c->accessibleName(), c->objectName()) << c->objectName().toStdString();
    }
    // Buttons whose caption is a code have a human name; every button says what it does.
    const struct {
        const QPushButton* button;
        const char* name;
        const char* spoken;
    } buttons[] = {
        {cal->cmdcalgain, "cmdcalgain", "Calibrate the CH1 gain at 200mV/div"},
        {cal->cmdcalgain2h, "cmdcalgain2h", "Calibrate the CH2 gain at 50mV/div"},
        {cal->cmdsetforcalgainl2, "cmdsetforcalgainl2",
         "Set up the CH2 gain calibration at 200mV/div"},
        {cal->cmdcaoffsetl, "cmdcaoffsetl", "Calibrate the offsets at 200mV/div"},
        {cal->cmdsetforcalhscale, "cmdsetforcalhscale", "Set up the time base scale calibration"},
    };
    // The object name is checked next to the spoken one, so that a button whose names were mixed
    // up with another's is found.
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->objectName(), b.name);
        EXPECT_EQ(b.button->accessibleName(), b.spoken);
    }
    for (const QPushButton* b : cal->findChildren<QPushButton*>())
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
    EXPECT_EQ(cal->ProgressBar1->objectName(), "ProgressBar1");
    EXPECT_EQ(cal->ProgressBar1->accessibleName(), "Transfer progress");
    EXPECT_EQ(cal->cmdwritecal->text(), kWrite);
}

} // namespace
