// Set-up files through the main window: saving and loading every setting, the reader's edge
// cases, the automatic file at start and at exit, and what happens when a file cannot be
// written or read.
#include "FileContents.h"
#include "MainWindowFixture.h"

#include "widgets/ThumbWheel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#ifdef Q_OS_UNIX
#include "ChildProcess.h"
#include "FileSizeLimit.h"

#include <sys/stat.h>
#endif

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

using Line = std::pair<const char*, const char*>;

// Lines of a file as written: key, TAB, the value as it stands in the file, CR LF.
QByteArray fileOf(std::initializer_list<Line> lines)
{
    // The pieces are joined as C strings, so an empty value gives just key, TAB, CR LF, and a
    // value holding a NUL byte would be cut short there.
    QByteArray out;
    for (const auto& [key, value] : lines) out += QByteArray(key) + '\t' + value + "\r\n";
    return out;
}

// A file that cannot be opened yields a marker text, not an empty array, so a comparison with
// expected bytes fails visibly and a missing file is not mistaken for an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Creates the folders on the way and replaces an existing file. A failing ASSERT leaves this
// helper, not the calling test, which then runs on with the failure recorded. The file is closed
// on return, so the program under test finds the bytes complete.
void putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The file of a window just started without a set-up file: the start values.
const QByteArray kStartFile = fileOf({
    {"intcr1vpos", " 400 "},
    {"intcr1hpos", " 100 "},
    {"intcr2vpos", " 100 "},
    {"intcr2hpos", " 300 "},
    {"cursorselect", " 0 "},
    {"TabStrip3", " 3 "},
    {"trigpos1", " 2048 "},
    {"trigpos2", " 2048 "},
    {"hyst1", " 0 "},
    {"hyst2", " 0 "},
    {"trigeredge", " 0 "},
    {"trigsource", " 0 "},
    {"ch1text.top", " 512 "},
    {"ch2text.top", " 512 "},
    {"ch1vdiv", " 2 "},
    {"ch2vdiv", " 2 "},
    {"inviatr1", " 0 "},
    {"inviatr2", " 0 "},
    {"invert1", " 0 "},
    {"invert2", " 0 "},
    {"ch1enable", " 1 "},
    {"ch2enable", " 1 "},
    {"horpos", "0"},
    {"horpos2", "0"},
    {"slenps1", " 0 "},
    {"slenps2", " 0 "},
    {"seltimediv", " 11 "},
    {"eyeon", " 0 "},
    {"gridenable", " 1 "},
    {"persist", " 0 "},
    {"average", " 0 "},
    {"TabStrip2", "CH1"},
    {"displaymeas", " 0 "},
    {"cmbmeas(0)", " 0 "},
    {"cmbmeas(1)", " 0 "},
    {"cmbmeas(2)", " 0 "},
    {"colorch1", " 65535 "},
    {"colorch2", " 16768128 "},
    {"colorbgnd", " 0 "},
    {"colorcursor", " 16777215 "},
    {"colordivbgnd", " 0 "},
    {"colorgrid", " 6052956 "},
    {"colorannos", " 8421631 "},
    {"persisttime", " 3 "},
    {"snapshotpath", "/nonexistent-kamre-program"},
    {"snapshotdialog", " 0 "},
    {"snapshotinvert", " 0 "},
});

const QString kLineError = QStringLiteral("Error while reading configuration file in line ");
const QString kCannotKeep = QStringLiteral("Your settings cannot be kept in ");
const QString kNotSaved = QStringLiteral("The settings of this session could not be saved to ");
const QString kHeldElsewhere =
    QStringLiteral("Another KAMRE program is running with the settings in ");

class SetupFiles : public MainWindowFixture {
protected:
    // Holds for the fixture's own application-data folder. A test that points APPDATA elsewhere
    // has to build the path itself.
    QString autoFile() const { return appData.filePath(QStringLiteral("orlix/ConfigsQM7TA.TXT")); }
    QString userFile(const QString& name) const { return files.filePath(name); }

    void loadThroughMenu(const QString& file)
    {
        host.queueFileName(file);
        ui.mnuLoadSetup->trigger();
    }
    void saveThroughMenu(const QString& file)
    {
        host.queueFileName(file);
        ui.mnuSaveSetup->trigger();
    }
    // A new window on a new instrument, with an application-data folder of its own.
    void freshWindow()
    {
        w.reset();
        sim.reset();
        host.setEnvironment(QStringLiteral("APPDATA"), secondAppData.path());
        startUp();
    }

    // Apart from the application-data folder, so that files a test saves or loads by hand do not
    // mix with the automatic file, and a listing of either folder shows just its own files.
    QTemporaryDir files;
    QTemporaryDir secondAppData;
};

TEST_F(SetupFiles, FirstStartCreatesTheAutomaticFileAndExitRewritesIt)
{
    startUp();
    EXPECT_EQ(st->autoSetupFile, appData.path() + "/orlix/ConfigsQM7TA.TXT");
    EXPECT_EQ(fileBytes(autoFile()), kStartFile);
    EXPECT_TRUE(host.messages().empty());
    QFile::remove(autoFile());
    ui.mnuExit->trigger();
    EXPECT_EQ(fileBytes(autoFile()), kStartFile);
}

// Every key changed away from its start value through the controls (the state where the window
// has no control for it), saved, read into a new window, and saved again.
TEST_F(SetupFiles, EverySettingRoundTrips)
{
    startUp();
    ui.seltimediv->setCurrentIndex(13); // "5ns/div"
    ui.ch1vdiv->setCurrentIndex(5);     // "20mV"
    ui.ch2vdiv->setCurrentIndex(0);     // "1V"
    ui.trigeredge->setCurrentIndex(1);
    ui.trigsource->setCurrentIndex(1);
    ui.combocursorselect->setCurrentIndex(1);
    for (QCheckBox* b : {ui.inviatr1, ui.inviatr2, ui.invert1, ui.invert2, ui.eyeon, ui.persist,
                         ui.average, ui.Check1, ui.slenps1, ui.slenps2})
        b->setChecked(true);
    for (QCheckBox* b : {ui.ch1enable, ui.ch2enable, ui.gridenable}) b->setChecked(false);
    ui.psofsetch1->setText("2500");
    ui.psofsetch2->setText("-300");
    ui.cmbMeas[0]->setCurrentIndex(3);
    ui.cmbMeas[1]->setCurrentIndex(9);
    ui.cmbMeas[2]->setCurrentIndex(14);
    ui.chkMeasAnno[1]->setChecked(true);
    ui.TabStrip3->setCurrentIndex(0); // vertical cursors
    ui.TabStrip2->setCurrentIndex(0); // the wheel on the CH1 position
    ui.Slider1->setValue(300);
    ui.TabStrip2->setCurrentIndex(1); // and on the CH2 position
    ui.Slider1->setValue(700);
    st->intcr1vpos = 420;
    st->intcr1hpos = 140;
    st->intcr2vpos = 130;
    st->intcr2hpos = 333;
    st->trigpos1 = 1900;
    st->trigpos2 = 2222;
    st->hyst1 = 40;
    st->hyst2 = -7;
    st->colorch1 = 255;
    st->colorch2 = 65280;
    st->colorbgnd = 1052688;
    st->colorcursor = 12632256;
    st->colordivbgnd = 2105376;
    st->colorgrid = 4210752;
    st->colorannos = 16711935;
    st->persisttime = 7;
    st->snapshotpath = QString::fromUtf8("/tmp/Bilder M\u00e4rz");
    st->snapshotdialog = 1;
    st->snapshotinvert = 1;

    const QByteArray expected = fileOf({
        {"intcr1vpos", " 420 "},
        {"intcr1hpos", " 140 "},
        {"intcr2vpos", " 130 "},
        {"intcr2hpos", " 333 "},
        {"cursorselect", " 1 "},
        {"TabStrip3", " 1 "},
        {"trigpos1", " 1900 "},
        {"trigpos2", " 2222 "},
        {"hyst1", " 40 "},
        {"hyst2", "-7 "},
        {"trigeredge", " 1 "},
        {"trigsource", " 1 "},
        {"ch1text.top", " 300 "},
        {"ch2text.top", " 700 "},
        {"ch1vdiv", " 5 "},
        {"ch2vdiv", " 0 "},
        {"inviatr1", " 1 "},
        {"inviatr2", " 1 "},
        {"invert1", " 1 "},
        {"invert2", " 1 "},
        {"ch1enable", " 0 "},
        {"ch2enable", " 0 "},
        {"horpos", "2500"},
        {"horpos2", "-300"},
        {"slenps1", " 1 "},
        {"slenps2", " 1 "},
        {"seltimediv", " 13 "},
        {"eyeon", " 1 "},
        {"gridenable", " 0 "},
        {"persist", " 1 "},
        {"average", " 1 "},
        {"TabStrip2", "CH2"},
        {"displaymeas", " 1 "},
        {"cmbmeas(0)", " 3 "},
        {"cmbmeas(1)", " 9 "},
        {"cmbmeas(2)", " 14 "},
        {"chkmeasanno", " 1 "},
        {"colorch1", " 255 "},
        {"colorch2", " 65280 "},
        {"colorbgnd", " 1052688 "},
        {"colorcursor", " 12632256 "},
        {"colordivbgnd", " 2105376 "},
        {"colorgrid", " 4210752 "},
        {"colorannos", " 16711935 "},
        {"persisttime", " 7 "},
        {"snapshotpath", "/tmp/Bilder M\xe4rz"},
        {"snapshotdialog", " 1 "},
        {"snapshotinvert", " 1 "},
    });
    const QString saved = userFile("mine.TXT");
    saveThroughMenu(saved);
    ASSERT_EQ(fileBytes(saved), expected);

    freshWindow();
    ASSERT_EQ(ui.seltimediv->currentIndex(), 11);
    loadThroughMenu(saved);
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();

    // The controls and the state as the first window left them.
    EXPECT_EQ(ui.seltimediv->currentText(), "5ns/div");
    EXPECT_EQ(st->stepPs, 79.0);
    EXPECT_EQ(ui.ch1vdiv->currentText(), "20mV");
    EXPECT_EQ(ui.ch2vdiv->currentText(), "1V");
    EXPECT_EQ(st->ampGainCH1, 1);
    EXPECT_EQ(st->inputFactorCH1, 2.0); // input via trigger
    EXPECT_EQ(ui.trigeredge->currentText(), "Negative");
    EXPECT_EQ(ui.trigsource->currentText(), "TRIG2");
    EXPECT_EQ(st->trigLevel, 2222);
    EXPECT_EQ(st->cursorChannel, 2);
    for (QCheckBox* b : {ui.inviatr1, ui.inviatr2, ui.invert1, ui.invert2, ui.eyeon, ui.persist,
                         ui.average, ui.Check1, ui.slenps1, ui.slenps2})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    for (QCheckBox* b : {ui.ch1enable, ui.ch2enable, ui.gridenable})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_TRUE(ui.ch1text->isHidden());
    EXPECT_FALSE(ui.avglabel->isHidden());
    EXPECT_EQ(ui.psofsetch1->text(), "2500");
    EXPECT_EQ(ui.psofsetch2->text(), "-300");
    EXPECT_EQ(ui.cmbMeas[0]->currentText(), "Vpp");
    EXPECT_EQ(ui.cmbMeas[1]->currentText(), "Frequency");
    EXPECT_EQ(ui.cmbMeas[2]->currentText(), "tPuls-");
    EXPECT_EQ((std::array<bool, 3>{ui.chkMeasAnno[0]->isChecked(), ui.chkMeasAnno[1]->isChecked(),
                                   ui.chkMeasAnno[2]->isChecked()}),
              (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(ui.TabStrip3->tabText(ui.TabStrip3->currentIndex()), "Vertical");
    EXPECT_EQ(ui.TabStrip2->tabData(ui.TabStrip2->currentIndex()).toString(), "CH2");
    EXPECT_EQ(ui.Slider1->Value(), 700);
    EXPECT_EQ(st->ch1textTop, 300);
    EXPECT_EQ(st->ch2textTop, 700);
    // Position 300: 0 V on row (1024 - 300) / 2 = 362; the marker 7 above it, under the
    // picture's top 20.
    EXPECT_EQ(st->gndRowCH1, 362);
    EXPECT_EQ(ui.ch1text->y(), 362 + 20 - 7);
    EXPECT_EQ((std::array<int, 4>{st->intcr1vpos, st->intcr1hpos, st->intcr2vpos, st->intcr2hpos}),
              (std::array<int, 4>{420, 140, 130, 333}));
    EXPECT_EQ((std::array<int, 4>{st->trigpos1, st->trigpos2, st->hyst1, st->hyst2}),
              (std::array<int, 4>{1900, 2222, 40, -7}));
    EXPECT_EQ(
        (std::array<std::uint32_t, 7>{st->colorch1, st->colorch2, st->colorbgnd, st->colorcursor,
                                      st->colordivbgnd, st->colorgrid, st->colorannos}),
        (std::array<std::uint32_t, 7>{255, 65280, 1052688, 12632256, 2105376, 4210752, 16711935}));
    EXPECT_EQ(st->persisttime, 7);
    EXPECT_EQ(st->snapshotpath, QString::fromUtf8("/tmp/Bilder M\u00e4rz"));
    EXPECT_EQ(st->snapshotdialog, 1);
    EXPECT_EQ(st->snapshotinvert, 1);

    const QString again = userFile("again.TXT");
    ASSERT_TRUE(w->saveconfigsmon(again).written);
    EXPECT_EQ(fileBytes(again), expected);
}

TEST_F(SetupFiles, MenuDialogsAndShortcuts)
{
    startUp();
    ui.mnuLoadSetup->trigger(); // cancelled: nothing happens
    ui.mnuSaveSetup->trigger();
    ASSERT_EQ(host.dialogs().size(), 2u);
    EXPECT_EQ(host.dialogs()[0].caption, "Open File");
    // Loading a name that does not exist creates it: the dialog must accept a new name.
    EXPECT_EQ(host.dialogs()[0].kind, test::DialogKind::OpenOrNew);
    EXPECT_EQ(host.dialogs()[1].caption, "Save File");
    EXPECT_EQ(host.dialogs()[1].kind, test::DialogKind::Save);
    for (const auto& d : host.dialogs()) {
        EXPECT_EQ(d.filter, "Text files (*.TXT);;All Files (*.*)");
        EXPECT_EQ(d.dir, appData.filePath("orlix")); // the folder of the automatic file
    }
    EXPECT_TRUE(host.messages().empty());
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(ui.mnuLoadSetup->shortcut(), QKeySequence("Ctrl+L"));
    EXPECT_EQ(ui.mnuSaveSetup->shortcut(), QKeySequence("Ctrl+S"));
}

TEST_F(SetupFiles, HystAloneChangesNothingElse)
{
    startUp();
    // The line has no CR LF at its end, so this also checks that a last line without a line end is
    // still read. Keys that do not appear keep their values.
    putFile(userFile("h.TXT"), "hyst1\t 40 ");
    loadThroughMenu(userFile("h.TXT"));
    EXPECT_TRUE(host.messages().empty());
    EXPECT_EQ(st->hyst1, 40);
    QByteArray expected = kStartFile;
    // The pattern covers the key, the TAB and the line end, so no other setting with the value 0
    // is touched. If it matched nothing, the comparison below would fail because hyst1 is 40 in
    // the saved file.
    expected.replace("hyst1\t 0 \r\n", "hyst1\t 40 \r\n");
    ASSERT_TRUE(w->saveconfigsmon(userFile("after.TXT")).written);
    EXPECT_EQ(fileBytes(userFile("after.TXT")), expected);
}

TEST_F(SetupFiles, ALineWithoutATabStopsTheReading)
{
    struct Case {
        QByteArray file;
        // The line that stops the reading, counted from 1. Lines before it have taken effect,
        // lines after it have not.
        int line;
        std::int16_t hyst1, hyst2;
    };
    // In the second case the empty third line counts as a line without a TAB: hyst1 and hyst2 are
    // set, but persisttime keeps its 3. In the third case a blank stands where the TAB should be,
    // so the line is not split at it, and hyst2 stays 0 although a good line follows.
    const Case cases[] = {
        {"colorgrid \r\nhyst1\t 40 \r\n", 1, 0, 0},
        {"hyst1\t 40 \r\nhyst2\t 5 \r\n\r\npersisttime\t 5 \r\n", 3, 40, 5},
        {"hyst1\t 41 \r\ncolorgrid 1\r\nhyst2\t 6 \r\n", 2, 41, 0},
    };
    for (const Case& c : cases) {
        // Each case needs start values. The windows share one automatic file, so this relies on a
        // window that is dropped without an exit not saving its settings: the 5 of the second case
        // must not reach the third.
        w.reset();
        sim.reset();
        // The messages of the case before would otherwise be counted along with the new one.
        host.clearMessages();
        startUp();
        putFile(userFile("bad.TXT"), c.file);
        loadThroughMenu(userFile("bad.TXT"));
        ASSERT_EQ(host.messages().size(), 1u) << c.file.constData();
        EXPECT_EQ(host.messages()[0].text, kLineError + QString::number(c.line));
        EXPECT_EQ(host.messages()[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(host.messages()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(st->hyst1, c.hyst1) << c.file.constData();
        EXPECT_EQ(st->hyst2, c.hyst2) << c.file.constData();
        EXPECT_EQ(st->persisttime, 3);
        EXPECT_EQ(st->colorgrid, 6052956u);
        // Only the automatic file is kept as a copy.
        EXPECT_FALSE(QFileInfo::exists(userFile("bad.TXT.bad")));
    }
}

TEST_F(SetupFiles, UnknownKeysEmptyValuesAndRejectedValuesAreSkipped)
{
    startUp();
    putFile(userFile("odd.TXT"), fileOf({
                                     {"nosuchkey", " 5 "},
                                     {"Hyst1", " 9 "},
                                     {"hyst2", ""},
                                     {"horpos", ""},
                                     {"seltimediv", " 21 "}, // there are 21 entries, 0..20
                                     {"ch1vdiv", "abc"},
                                     {"colorch1", " 4294967295 "}, // beyond 32 bits signed
                                     {"intcr1vpos", " 40000 "},
                                     {"TabStrip2", "NOPE"},
                                     {"TabStrip3", " 4 "},
                                     {"chkmeasanno", " 3 "},
                                     {"ch1enable", " 2 "},
                                     {"persisttime", "-4 "},
                                     {"hyst1", " 12.5 "},
                                 }));
    loadThroughMenu(userFile("odd.TXT"));
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
    EXPECT_EQ(st->hyst1, 12); // half to even
    EXPECT_EQ(st->persisttime, 0);
    QByteArray expected = kStartFile;
    expected.replace("hyst1\t 0 \r\n", "hyst1\t 12 \r\n");
    expected.replace("persisttime\t 3 \r\n", "persisttime\t 0 \r\n");
    ASSERT_TRUE(w->saveconfigsmon(userFile("after.TXT")).written);
    EXPECT_EQ(fileBytes(userFile("after.TXT")), expected);
}

// Colours are read as the other 32-bit keys: -1 and the least 32-bit number are taken, 2^31
// and above leave the colour as it was; what was read is written back the same way.
TEST_F(SetupFiles, ColoursAreReadAndWrittenAsSigned32BitNumbers)
{
    startUp();
    putFile(userFile("c.TXT"), fileOf({
                                   {"colorch1", "-1 "},
                                   {"colorch2", " 2147483648 "},
                                   {"colorbgnd", "-2147483648 "},
                                   {"colorcursor", " 2147483647 "},
                                   {"colorgrid", " 3000000000 "},
                                   {"colorannos", "-16777216 "},
                               }));
    loadThroughMenu(userFile("c.TXT"));
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
    EXPECT_EQ(st->colorch1, 0xFFFFFFFFu);
    EXPECT_EQ(st->colorch2, 16768128u); // unchanged
    EXPECT_EQ(st->colorbgnd, 0x80000000u);
    EXPECT_EQ(st->colorcursor, 0x7FFFFFFFu);
    EXPECT_EQ(st->colorgrid, 6052956u); // unchanged
    EXPECT_EQ(st->colorannos, 0xFF000000u);
    // As snapshotdialog, a 32-bit key of another kind, takes the same numbers.
    for (const char* text : {"-1 ", " 2147483648 "}) {
        putFile(userFile("d.TXT"), fileOf({{"snapshotdialog", text}, {"colorch2", text}}));
        st->snapshotdialog = 5;
        st->colorch2 = 5;
        loadThroughMenu(userFile("d.TXT"));
        EXPECT_EQ(st->snapshotdialog != 5, st->colorch2 != 5) << text;
    }
    st->colorch2 = 16768128u;
    st->snapshotdialog = 0;

    ASSERT_TRUE(w->saveconfigsmon(userFile("after.TXT")).written);
    QByteArray expected = kStartFile;
    expected.replace("colorch1\t 65535 \r\n", "colorch1\t-1 \r\n");
    expected.replace("colorbgnd\t 0 \r\n", "colorbgnd\t-2147483648 \r\n");
    expected.replace("colorcursor\t 16777215 \r\n", "colorcursor\t 2147483647 \r\n");
    expected.replace("colorannos\t 8421631 \r\n", "colorannos\t-16777216 \r\n");
    EXPECT_EQ(fileBytes(userFile("after.TXT")), expected);
}

// A TAB or a line break in a delay box's text cannot split its line: the file keeps its lines
// and reads back whole.
TEST_F(SetupFiles, SeparatorsTypedIntoADelayBoxDoNotSplitTheLine)
{
    startUp();
    ui.psofsetch1->setText("12\t34");
    ui.psofsetch2->setText("5\r\n6");
    const QString saved = userFile("tab.TXT");
    saveThroughMenu(saved);
    QByteArray expected = kStartFile;
    expected.replace("horpos\t0\r\n", "horpos\t12 34\r\n");
    expected.replace("horpos2\t0\r\n", "horpos2\t5  6\r\n");
    EXPECT_EQ(fileBytes(saved), expected);

    freshWindow();
    st->persisttime = 7;
    st->colorgrid = 1;
    loadThroughMenu(saved);
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
    EXPECT_EQ(ui.psofsetch1->text(), "12 34");
    EXPECT_EQ(ui.psofsetch2->text(), "5  6");
    // The lines after the delays were read.
    EXPECT_EQ(st->persisttime, 3);
    EXPECT_EQ(st->colorgrid, 6052956u);
}

// The set-up dialogs open where the last set-up was loaded or saved; a name saved without an
// extension gets ".TXT", and replacing a file of that name is asked first.
TEST_F(SetupFiles, SetupDialogsFollowTheLastFolderAndSaveAddsTxt)
{
    startUp();
    const QString a = userFile("a"), b = userFile("b");
    ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
    loadThroughMenu(a + "/new.TXT"); // created
    saveThroughMenu(b + "/plain");
    saveThroughMenu(b + "/dotted.");
    saveThroughMenu(b + "/other.cfg");
    host.clearMessages();
    ui.mnuLoadSetup->trigger(); // cancelled: the folder stays
    ASSERT_EQ(host.dialogs().size(), 5u);
    const QStringList dirs = {host.dialogs()[0].dir, host.dialogs()[1].dir, host.dialogs()[2].dir,
                              host.dialogs()[4].dir};
    EXPECT_EQ(dirs, (QStringList{appData.filePath("orlix"), a, b, b}));
    EXPECT_EQ(QDir(b).entryList(QDir::Files),
              (QStringList{"dotted.TXT", "other.cfg", "plain.TXT"}));
    EXPECT_EQ(fileBytes(b + "/plain.TXT"), kStartFile);

    // "plain" again: plain.TXT exists, and the dialog only asked about "plain".
    putFile(b + "/plain.TXT", "mine");
    host.queueAnswer(MsgResult::No);
    saveThroughMenu(b + "/plain");
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, QDir::toNativeSeparators(b + "/plain.TXT") +
                                           " already exists.\nDo you want to replace it?");
    EXPECT_EQ(host.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(fileBytes(b + "/plain.TXT"), "mine");
    host.queueAnswer(MsgResult::Yes);
    saveThroughMenu(b + "/plain");
    EXPECT_EQ(host.messages().size(), 2u);
    EXPECT_EQ(fileBytes(b + "/plain.TXT"), kStartFile);
    EXPECT_FALSE(QFileInfo::exists(b + "/plain"));
}

TEST_F(SetupFiles, LoadingANameThatDoesNotExistCreatesIt)
{
    startUp();
    ui.seltimediv->setCurrentIndex(13);
    const QString file = userFile("new.TXT");
    loadThroughMenu(file);
    EXPECT_TRUE(host.messages().empty());
    QByteArray expected = kStartFile;
    expected.replace("seltimediv\t 11 \r\n", "seltimediv\t 13 \r\n");
    EXPECT_EQ(fileBytes(file), expected);
}

// Reading runs a control's handler as a user's choice would, also when the control shows the
// value already.
TEST_F(SetupFiles, ReadingRunsTheHandlersOfControlsThatShowTheValueAlready)
{
    startUp();
    ASSERT_EQ(ui.trigsource->currentIndex(), 0);
    putFile(userFile("same.TXT"), fileOf({{"trigsource", " 0 "}, {"ch1enable", " 1 "}}));
    ui.ch1text->hide();
    markWire();
    loadThroughMenu(userFile("same.TXT"));
    EXPECT_EQ(commandsSinceMark(), (std::vector<int>{8, 27})); // the trigger was sent
    EXPECT_FALSE(ui.ch1text->isHidden());                      // ch1enable_Click showed it
}

TEST_F(SetupFiles, AnnotationLinesTickTheLastBoxOnly)
{
    startUp();
    putFile(userFile("anno.TXT"), fileOf({{"displaymeas", " 1 "},
                                          {"chkmeasanno", " 0 "},
                                          {"chkmeasanno", " 1.7 "}, // the whole part: box 1
                                          {"chkmeasanno", " 2 "}}));
    loadThroughMenu(userFile("anno.TXT"));
    EXPECT_EQ((std::array<bool, 3>{ui.chkMeasAnno[0]->isChecked(), ui.chkMeasAnno[1]->isChecked(),
                                   ui.chkMeasAnno[2]->isChecked()}),
              (std::array<bool, 3>{false, false, true}));
    // The press's refresh ran: the panel is shown with the Display box.
    EXPECT_FALSE(ui.picMeasure->isHidden());
}

TEST_F(SetupFiles, DelayBoxesTickedTakeTheDelayInPoints)
{
    startUp();
    // At "20ns/div" (313 ps, factor 1.0016: 312.5 ps a point) 1500 ps are 4.8 -> 5 points.
    putFile(
        userFile("d.TXT"),
        fileOf({{"horpos", "1500"}, {"slenps1", " 1 "}, {"horpos2", "1500"}, {"slenps2", " 0 "}}));
    loadThroughMenu(userFile("d.TXT"));
    EXPECT_TRUE(ui.slenps1->isChecked());
    EXPECT_EQ(st->delayPtsCH1, 5);
    EXPECT_EQ(st->acqDelayPtsCH1, 5);
    EXPECT_EQ(st->delayPtsCH2, 0);
    EXPECT_EQ(st->acqDelayPtsCH2, 0);
}

TEST_F(SetupFiles, ABrokenAutomaticFileIsKeptBesideTheNewOne)
{
    const QByteArray broken = "hyst1\t 40 \r\npersisttime\t 5 \r\nbroken line\r\nhyst2\t 9 \r\n";
    putFile(autoFile(), broken);
    startUp();
    EXPECT_EQ(host.messageTexts(), QStringList{kLineError + "3"});
    EXPECT_EQ(host.messages()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(st->hyst1, 40);
    EXPECT_EQ(st->persisttime, 5);
    EXPECT_EQ(st->hyst2, 0);
    EXPECT_EQ(fileBytes(autoFile() + ".bad"), broken);

    ui.mnuExit->trigger();
    QByteArray expected = kStartFile;
    expected.replace("hyst1\t 0 \r\n", "hyst1\t 40 \r\n");
    expected.replace("persisttime\t 3 \r\n", "persisttime\t 5 \r\n");
    EXPECT_EQ(fileBytes(autoFile()), expected);
    EXPECT_EQ(fileBytes(autoFile() + ".bad"), broken);
}

// Whatever stands in the automatic file's place, the start does not crash or hang: every
// setting that was readable is kept, the first line without a TAB stops the reading with its
// message, and what cannot be read at all fails at line 1.
TEST_F(SetupFiles, AnyFileInThePlaceOfTheAutomaticOneIsSurvived)
{
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 151 + 7) % 256 == 9 ? 8 : (i * 151 + 7) % 256);
    const QByteArray longValue(1 << 20, 'a');
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        int badLine; // 0: no message
        std::int16_t hyst1, hyst2;
        QString snapshotpath;
    };
    const QString startPath = QStringLiteral("/nonexistent-kamre-program");
    const auto bytes = [](QByteArray b) { return [b](const QString& f) { putFile(f, b); }; };
    const Case cases[] = {
        {"garbage without a TAB", bytes(garbage), 1, 0, 0, startPath},
        {"garbage after a good line", bytes("hyst1\t 40 \r\n" + garbage), 2, 40, 0, startPath},
        {"garbage keys and values with TABs",
         bytes("\xff\xfe\t\x80\x81\r\nhyst1\t\x01\x02\r\nhyst2\t 7 \r\n"), 0, 0, 7, startPath},
        {"a zeroed file", bytes(QByteArray(4096, '\0')), 1, 0, 0, startPath},
        {"NUL bytes in keys and values",
         bytes(QByteArray("hyst1\t 4\0 0 \r\nhy\0st2\t 5 \r\nhyst2\t 9 \r\n", 34)), 0, 0, 9,
         startPath},
        {"a 1 MB value", bytes("hyst1\t 40 \r\nsnapshotpath\t" + longValue + "\r\nhyst2\t 6 \r\n"),
         0, 40, 6, QString::fromLatin1(longValue)},
        {"a 1 MB line without a TAB", bytes("hyst1\t 40 \r\n" + longValue + "\r\nhyst2\t 6 \r\n"),
         2, 40, 0, startPath},
        {"a folder", [](const QString& f) { ASSERT_TRUE(QDir().mkpath(f)); }, 1, 0, 0, startPath},
#ifdef Q_OS_UNIX
        {"a FIFO",
         [](const QString& f) {
             QDir().mkpath(QFileInfo(f).absolutePath());
             ASSERT_EQ(::mkfifo(QFile::encodeName(f).constData(), 0600), 0);
         },
         1, 0, 0, startPath},
        {"a link to a FIFO",
         [](const QString& f) {
             QDir().mkpath(QFileInfo(f).absolutePath());
             ASSERT_EQ(::mkfifo(QFile::encodeName(f + ".fifo").constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(f + ".fifo", f));
         },
         1, 0, 0, startPath},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.reset();
        sim.reset();
        host.clearMessages();
        QTemporaryDir data;
        host.setEnvironment(QStringLiteral("APPDATA"), data.path());
        const QString file = data.filePath("orlix/ConfigsQM7TA.TXT");
        c.make(file);
        const bool special = QFileInfo::exists(file) && !QFileInfo(file).isFile();
        startUp();
        QStringList expected =
            c.badLine == 0 ? QStringList{} : QStringList{kLineError + QString::number(c.badLine)};
        // What the exit could not write over is said at the start.
        if (special) {
            ASSERT_EQ(host.messages().size(), expected.size() + 1);
            EXPECT_TRUE(host.messages().back().text.startsWith(kCannotKeep));
            expected << host.messages().back().text;
        }
        EXPECT_EQ(host.messageTexts(), expected);
        EXPECT_EQ(st->hyst1, c.hyst1);
        EXPECT_EQ(st->hyst2, c.hyst2);
        EXPECT_EQ(st->snapshotpath, c.snapshotpath);
        EXPECT_EQ(st->persisttime, 3);
        EXPECT_TRUE(tickUntil(QStringLiteral("scopech1f")));
        ui.mnuExit->trigger();
        EXPECT_FALSE(sim->isOpen());
        // The exit writes over no folder or FIFO in the file's place, and says so on standard
        // error only.
        EXPECT_EQ(host.messageTexts(), expected);
        if (special) {
            EXPECT_TRUE(QFileInfo::exists(file));
            EXPECT_FALSE(QFileInfo(file).isFile());
            ASSERT_FALSE(host.errorLines().isEmpty());
            EXPECT_TRUE(host.errorLines().back().startsWith(kNotSaved));
        }
    }
}

// Copies that killed saves of earlier runs left under the writer's temporary name beside the
// automatic file go at the next start; the user's own copies stay, whatever their names, and
// so does the copy of a save that another program makes while this one starts.
TEST_F(SetupFiles, LeftoversOfKilledSavesGoAtTheStart)
{
    const QString folder = appData.filePath("orlix");
    const QDateTime started = host.now();
    putFile(autoFile(), "hyst1\t 40 \r\n");
    const QStringList users = {"ConfigsQM7TA.TXT.backup", "ConfigsQM7TA.TXT.bak",
                               "ConfigsQM7TA.TXT.BACKUP", "ConfigsQM7TA.TXT.123456",
                               "ConfigsQM7TA.TXT.QmcZsJ", "ConfigsQM7TA.TXT.bad"};
    const QString killed = ".kamre-save.3f9a0c12b7de.ConfigsQM7TA.TXT";
    const QString inProgress = ".kamre-save.0123456789ab.ConfigsQM7TA.TXT";
    for (const QString& n : users + QStringList{killed, inProgress}) {
        putFile(folder + "/" + n, "hyst1\t 41 \r\n");
        test::setChangedAt(folder + "/" + n,
                           n == inProgress ? started.addSecs(1) : started.addDays(-2));
    }
    putFile(userFile("mine.TXT.QmcZsJ"), "x");
    startUp();
    EXPECT_EQ(st->hyst1, 40);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QStringList expected =
        users + QStringList{"ConfigsQM7TA.TXT", inProgress, ".ConfigsQM7TA.TXT.lock"};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    for (const QString& n : users) EXPECT_EQ(fileBytes(folder + "/" + n), "hyst1\t 41 \r\n");
    EXPECT_TRUE(QFileInfo::exists(userFile("mine.TXT.QmcZsJ")));
}

// Two programs on one configuration folder: the first keeps the automatic file for its run;
// the second says at its start that its settings will not be saved, and its end leaves the
// file alone, so that the first one's change is what the next start finds.
TEST_F(SetupFiles, ASecondProgramOnTheSameFolderLeavesTheFileToTheFirst)
{
    startUp();
    ASSERT_TRUE(host.messages().empty());
    sim::SimInstrument secondSim(host, config);
    InstrumentState secondState;
    Session secondSession(secondState, secondSim, host);
    auto second = std::make_unique<frmMain>(secondSession);
    const test::MainWindowControls secondUi = test::MainWindowControls::of(*second);
    second->setRunTimer(false);
    second->Form_Load();
    ASSERT_EQ(host.messages().size(), 1u) << host.messageTexts().join("|").toStdString();
    EXPECT_TRUE(host.messages()[0].text.startsWith(kHeldElsewhere +
                                                   QDir::toNativeSeparators(autoFile()) + ". "))
        << host.messages()[0].text.toStdString();
    EXPECT_EQ(host.messages()[0].icon, MsgIcon::Warning);

    ui.ch1vdiv->setCurrentIndex(4);      // the first program: 20mV
    secondUi.ch1vdiv->setCurrentIndex(6); // the second: 10mV
    ui.mnuExit->trigger();
    EXPECT_TRUE(fileBytes(autoFile()).contains("ch1vdiv\t 4 \r\n"));
    secondUi.mnuExit->trigger();
    EXPECT_FALSE(secondSim.isOpen());
    EXPECT_TRUE(fileBytes(autoFile()).contains("ch1vdiv\t 4 \r\n"));
    EXPECT_EQ(host.messages().size(), 1u);

    // With the first program gone, the next one keeps the file again.
    second.reset();
    w.reset();
    sim.reset();
    host.clearMessages();
    startUp();
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
    EXPECT_EQ(ui.ch1vdiv->currentIndex(), 4) << "the first program's setting";
}

TEST_F(SetupFiles, AUserSaveThatFailsIsReported)
{
    startUp();
    // A regular file stands where the target's folder would have to be. Neither creating the
    // folder nor opening the target can succeed, whatever rights the user running the tests has.
    putFile(userFile("plain"), "a file, not a folder");
    const QString target = userFile("plain/setup.TXT");
    saveThroughMenu(target);
    ASSERT_EQ(host.messages().size(), 1u);
    const test::ShownMessage& m = host.messages()[0];
    const QString prefix =
        "The set-up could not be saved to " + QDir::toNativeSeparators(target) + ": ";
    EXPECT_TRUE(m.text.startsWith(prefix)) << m.text.toStdString();
    EXPECT_GT(m.text.size(), prefix.size()); // the reason follows
    EXPECT_EQ(m.icon, MsgIcon::Critical);
}

TEST_F(SetupFiles, AnApplicationDataPathThatIsAFileIsReportedOnce)
{
    putFile(userFile("plain"), "a file, not a folder");
    host.setEnvironment(QStringLiteral("APPDATA"), userFile("plain"));
    startUp();
    ASSERT_EQ(host.messages().size(), 1u) << host.messageTexts().join("|").toStdString();
    const test::ShownMessage m = host.messages()[0];
    const QString prefix =
        kCannotKeep + QDir::toNativeSeparators(userFile("plain/orlix/ConfigsQM7TA.TXT")) + ": ";
    EXPECT_TRUE(m.text.startsWith(prefix)) << m.text.toStdString();
    EXPECT_GT(m.text.size(), prefix.size() + 60); // the reason and what it means follow
    EXPECT_EQ(m.icon, MsgIcon::Warning);
    EXPECT_TRUE(tickUntil(QStringLiteral("scopech1f"))); // the program runs
    ui.mnuExit->trigger();
    EXPECT_EQ(host.messages().size(), 1u) << host.messageTexts().join("|").toStdString();
    EXPECT_FALSE(sim->isOpen());
    EXPECT_EQ(QFileInfo(userFile("plain")).size(), 20);
}

// No APPDATA, or an empty one: the user's configuration folder takes its place.
TEST_F(SetupFiles, WithoutApplicationDataTheUsersConfigurationFolderIsUsed)
{
    for (const std::optional<QString>& value :
         {std::optional<QString>{}, std::optional<QString>{""}}) {
        QTemporaryDir config;
        w.reset();
        sim.reset();
        host.clearMessages();
        host.setEnvironment(QStringLiteral("APPDATA"), value);
        host.setUserConfigFolder(config.path());
        startUp();
        EXPECT_EQ(st->autoSetupFile, config.path() + "/orlix/ConfigsQM7TA.TXT");
        EXPECT_EQ(fileBytes(config.filePath("orlix/ConfigsQM7TA.TXT")), kStartFile);
        EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
    }
}

#ifdef Q_OS_UNIX
// A read-only application-data folder (the program runs as a user the permissions bind), with
// and without a file from an earlier run: reported once, the program runs and ends, and the
// earlier file stays byte for byte.
TEST_F(SetupFiles, AReadOnlyApplicationDataFolderIsReportedOnce)
{
    const QByteArray earlier = "hyst1\t 40 \r\n";
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "with a file" : "empty");
        QTemporaryDir root;
        const QString data = root.filePath("data");
        if (withFile)
            putFile(data + "/orlix/ConfigsQM7TA.TXT", earlier);
        else
            ASSERT_TRUE(QDir().mkpath(data));
        const QByteArray rootPath = QFile::encodeName(root.path());
        const QByteArray dataPath = QFile::encodeName(data);
        const QByteArray orlixPath = QFile::encodeName(data + "/orlix");
        ASSERT_EQ(::chmod(rootPath.constData(), 0755), 0);
        ASSERT_EQ(::chmod(dataPath.constData(), 0555), 0);
        if (withFile) {
            ASSERT_EQ(::chmod(orlixPath.constData(), 0555), 0);
        }
        w.reset();
        sim.reset();
        host.clearMessages();
        host.setEnvironment(QStringLiteral("APPDATA"), data);
        const int status = test::exitStatusWithoutRoot([&] {
            startUp();
            // Said at the start, also when a file from an earlier run is read as usual.
            if (host.messages().size() != 1) return 11;
            if (withFile && st->hyst1 != 40) return 12;
            if (!tickUntil(QStringLiteral("scopech1f"))) return 13;
            ui.mnuExit->trigger();
            if (host.messages().size() != 1 || sim->isOpen()) return 14;
            if (host.errorLines().isEmpty() || !host.errorLines().back().startsWith(kNotSaved))
                return 16;
            const QString expected =
                kCannotKeep + QDir::toNativeSeparators(data + "/orlix/ConfigsQM7TA.TXT") + ": ";
            return host.messages()[0].text.startsWith(expected) ? 0 : 15;
        });
        ::chmod(dataPath.constData(), 0755);
        ::chmod(orlixPath.constData(), 0755);
        EXPECT_EQ(status, 0);
        if (withFile) {
            EXPECT_EQ(fileBytes(data + "/orlix/ConfigsQM7TA.TXT"), earlier);
        }
        EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  withFile ? QStringList{"orlix"} : QStringList{});
    }
}
#endif

TEST_F(SetupFiles, TheFolderOfTheAutomaticFileIsCreated)
{
    const QString deep = files.filePath("deep/er");
    host.setEnvironment(QStringLiteral("APPDATA"), deep);
    startUp();
    EXPECT_TRUE(QFileInfo(deep + "/orlix/ConfigsQM7TA.TXT").isFile());
    // Whatever file is saved, the folder comes back.
    ASSERT_TRUE(QDir(deep + "/orlix").removeRecursively());
    saveThroughMenu(userFile("elsewhere.TXT"));
    EXPECT_TRUE(QFileInfo(deep + "/orlix").isDir());
    EXPECT_TRUE(QFileInfo(userFile("elsewhere.TXT")).isFile());
}

#ifdef Q_OS_UNIX
// The disk fills while the exit writes the automatic file (a file-size limit in a child
// process): the previous file stays byte for byte, and the user is told the settings are lost,
// on standard error: no box holds up the end.
TEST_F(SetupFiles, AnExitOnAFullDiskLeavesTheOldFileWhole)
{
    startUp();
    const QByteArray old = kStartFile;
    putFile(autoFile(), old);
    ui.seltimediv->setCurrentIndex(13);
    const int status = test::exitStatusUnderFileSizeLimit(200, [&] {
        w->closeApp();
        if (sim->isOpen()) return 11;
        if (!host.messages().empty()) return 12;
        if (host.errorLines().size() != 1) return 14;
        return host.errorLines()[0].startsWith(kNotSaved + QDir::toNativeSeparators(autoFile()))
                   ? 0
                   : 13;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileBytes(autoFile()), old);
    EXPECT_EQ(QDir(appData.filePath("orlix")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"ConfigsQM7TA.TXT"});
    // Without the limit the same exit writes the new set-up.
    w->closeApp();
    QByteArray now = kStartFile;
    now.replace("seltimediv\t 11 \r\n", "seltimediv\t 13 \r\n");
    EXPECT_EQ(fileBytes(autoFile()), now);
}
#endif

} // namespace
