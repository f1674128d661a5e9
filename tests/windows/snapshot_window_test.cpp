// The "Snapshot" button on the simulated instrument: the screen picture as shown, its captions,
// markers and measurement panel included, saved in the snapshot folder or under the name chosen in
// the save dialog, read back as a bitmap, inverted on request, and the messages of success and
// failure.
#include "MainWindowFixture.h"
#include "display/ColorValue.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kamre;
using kamre::test::DialogKind;
using kamre::test::MainWindowFixture;

namespace {

// The test host's clock reads 2026-12-18; the snapshots are taken at 10:05:07.
const QString kName = QStringLiteral("261218_100507.bmp");

class Snapshot : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder or its traces.
        ASSERT_TRUE(dir.isValid());
        startUp();
        w->cmdstartsweep_Click();
        // Stops at the first tick with both channels valid and gives up after 60; the assertion
        // below turns a sweep that never completes into a failure instead of an endless loop.
        for (int i = 0; i < 60 && !(st->dataValidCH1 && st->dataValidCH2); ++i) tick();
        ASSERT_TRUE(st->dataValidCH1 && st->dataValidCH2);
        const QDateTime at(QDate(2026, 12, 18), QTime(10, 5, 7), Qt::UTC);
        // The clock is moved by the distance to the target, so the target must lie ahead. A start
        // time past 10:05:07 fails here and not later as a puzzling file name mismatch.
        ASSERT_LT(host.now(), at);
        host.advanceMs(host.now().msecsTo(at));
        host.clearMessages();
    }

    QString inDir(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // The file as a picture, or a null image.
    static QImage readBack(const QString& file) { return QImage(file, "BMP"); }

    // The screen picture as the user sees it: the composition with every control placed on it.
    QImage shown() const { return ui.Picture1->grab(QRect(0, 0, 704, 576)).toImage(); }

    // One control of the screen painted by itself on the screen's background.
    QImage alone(QWidget* control) const
    {
        QImage image(control->size(), QImage::Format_RGB32);
        image.fill(toQRgb(st->colorbgnd));
        QWidget::RenderFlags flags = QWidget::DrawChildren;
        if (control->autoFillBackground()) flags |= QWidget::DrawWindowBackground;
        control->render(&image, QPoint(), QRegion(), flags);
        return image;
    }

    // Pixels of a and b that differ after transform is applied to b's colour (alpha ignored).
    template <typename F> static int differing(const QImage& a, const QImage& b, F transform)
    {
        // The loops run over a's size only, so callers assert that size first. Masking off alpha
        // matters for the inverted case: ~ turns an opaque 0xFF5C5C5C into 0x00A3A3A3, which must
        // still equal 0xFFA3A3A3.
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if ((a.pixel(x, y) & 0xFFFFFFu) != (transform(b.pixel(x, y)) & 0xFFFFFFu)) ++n;
        return n;
    }
    static int count(const QImage& image, QRgb color)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFFu) == (color & 0xFFFFFFu)) ++n;
        return n;
    }

    // The folder and its files are removed with the fixture object, and each test has its own, so
    // the folder listings never see another test's files.
    QTemporaryDir dir;
};

TEST_F(Snapshot, TheButtonSitsInTheDisplayGroup)
{
    auto* display = w->findChild<QGroupBox*>("fraDisplay");
    ASSERT_NE(display, nullptr);
    auto* button = display->findChild<QPushButton*>("Command1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, ui.Command1);
    EXPECT_EQ(button->text(), "Snapshot");
    EXPECT_FALSE(button->toolTip().isEmpty());
}

TEST_F(Snapshot, SavedInTheFolderAsTheScreenShowsIt)
{
    st->snapshotpath = dir.path();
    ui.Command1->click();
    const QString file = inDir(kName);
    EXPECT_EQ(st->snapshotpath, dir.path() + QDir::separator());
    ASSERT_EQ(host.messages().size(), 1u) << host.messageTexts().join("|").toStdString();
    EXPECT_EQ(host.messages()[0].text, "Snapshot saved to: \n" + st->snapshotpath + kName);
    EXPECT_EQ(host.messages()[0].icon, MsgIcon::Information);

    const QImage saved = readBack(file);
    ASSERT_EQ(saved.size(), QSize(704, 576));
    EXPECT_EQ(differing(saved, shown(), [](QRgb c) { return c; }), 0);
    EXPECT_EQ(differing(saved, w->snapshotPicture(), [](QRgb c) { return c; }), 0);
    // The graticule area holds the composition itself (no control lies on it here).
    const QRect graticule(30, 20, 641, 513);
    EXPECT_EQ(differing(saved.copy(graticule), ui.Picture1->image().copy(graticule),
                        [](QRgb c) { return c; }),
              0);
    // Both traces are on it, in their colours, and the graticule's border.
    EXPECT_GE(count(saved, qRgb(255, 255, 0)), 300);
    EXPECT_GE(count(saved, qRgb(128, 220, 255)), 300);
    EXPECT_EQ(saved.pixel(30, 20) & 0xFFFFFFu, qRgb(92, 92, 92) & 0xFFFFFFu);

    // A second snapshot in the same second replaces the first; the folder keeps its separator.
    ui.Command1->click();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{kName});
    EXPECT_EQ(st->snapshotpath, dir.path() + QDir::separator());
    EXPECT_EQ(host.messages().size(), 2u);
}

TEST_F(Snapshot, InvertedWhenAskedWhileTheScreenStaysAsItIs)
{
    st->snapshotpath = dir.path() + QDir::separator();
    st->snapshotinvert = 1;
    ui.Command1->click();
    EXPECT_EQ(st->snapshotpath, dir.path() + QDir::separator());
    const QImage saved = readBack(inDir(kName));
    ASSERT_EQ(saved.size(), QSize(704, 576));
    EXPECT_EQ(differing(saved, shown(), [](QRgb c) { return ~c; }), 0);
    // Black background white, the grey border (92) 163, yellow CH1 blue.
    EXPECT_EQ(saved.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(saved.pixel(30, 20) & 0xFFFFFFu, qRgb(163, 163, 163) & 0xFFFFFFu);
    EXPECT_GE(count(saved, qRgb(0, 0, 255)), 300);
    EXPECT_EQ(ui.Picture1->image().pixel(0, 0) & 0xFFFFFFu, 0u);
    EXPECT_EQ(ui.Picture1->image().pixel(30, 20) & 0xFFFFFFu, qRgb(92, 92, 92) & 0xFFFFFFu);
}

// A saved picture can be read on its own: the time/div caption and the other texts around the
// graticule, the markers and the measurement panel are in the file where the screen shows them,
// inverted with the rest when the settings ask for it.
TEST_F(Snapshot, TheCaptionsMarkersAndPanelAreSavedWhereTheScreenShowsThem)
{
    ui.Check1->setChecked(true); // the measurement panel, all three rows inside the picture
    for (QComboBox* c : ui.cmbMeas) c->setCurrentIndex(3);
    ticks(3);
    ASSERT_TRUE(ui.picMeasure->isVisible());
    ASSERT_TRUE(QRect(0, 0, 704, 576).contains(ui.picMeasure->geometry()));
    ASSERT_FALSE(ui.txtMeasCH1[0]->text().isEmpty());
    st->snapshotpath = dir.path();
    const QRgb background = toQRgb(st->colorbgnd) & 0xFFFFFFu;
    const std::pair<const char*, QWidget*> controls[] = {
        {"tdivtext", ui.tdivtext},       {"lblDate", ui.lblDate},
        {"ch1vdivtext", ui.ch1vdivtext}, {"trigertext", ui.trigertext},
        {"picMeasure", ui.picMeasure},
    };
    for (const std::int32_t invert : {0, 1}) {
        st->snapshotinvert = invert;
        ui.Command1->click();
        const QImage saved = readBack(inDir(kName));
        ASSERT_EQ(saved.size(), QSize(704, 576));
        for (const auto& [name, control] : controls) {
            const QRect where = control->geometry();
            const QImage reference = alone(control);
            // The control shows something besides the background, which the composition
            // beneath it does not hold.
            ASSERT_GE(reference.width() * reference.height() - count(reference, background), 10)
                << name;
            if (control != ui.picMeasure) {
                EXPECT_EQ(count(ui.Picture1->image().copy(where), background),
                          where.width() * where.height())
                    << name;
            }
            const auto asSaved = [invert](QRgb c) { return invert == 1 ? ~c : c; };
                EXPECT_EQ(differing(saved.copy(where), reference, asSaved), 0)
                << name << (invert == 1 ? " inverted" : "");
        }
    }
    // The time/div caption reads what the selector shows.
    EXPECT_EQ(ui.tdivtext->text(), ui.seltimediv->currentText());
}

TEST_F(Snapshot, AFileThatCannotBeWrittenIsReported)
{
    struct Case {
        std::int32_t dialog;
        const char* target; // the folder, or the name chosen in the dialog
    };
    const Case cases[] = {
        {0, "/nonexistent-kamre-program"},
        {1, "/nonexistent-kamre-program/chosen.bmp"},
    };
    for (const Case& c : cases) {
        host.clearMessages();
        st->snapshotdialog = c.dialog;
        st->snapshotpath = c.dialog == 1 ? dir.path() : QString::fromLatin1(c.target);
        if (c.dialog == 1) host.queueFileName(QString::fromLatin1(c.target));
        ui.Command1->click();
        ASSERT_EQ(host.messages().size(), 1u) << c.target;
        const QString text = host.messages()[0].text;
        const QString head = QStringLiteral("Snapshot wasn't saved!\nError: ");
        EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
        EXPECT_GT(text.size(), head.size()) << "the system's description is missing";
        EXPECT_EQ(host.messages()[0].icon, MsgIcon::Critical);
    }
    EXPECT_FALSE(QFileInfo::exists("/nonexistent-kamre-program"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Snapshot, TheSaveDialogWritesTheChosenFileWithoutAMessage)
{
    st->snapshotdialog = 1;
    st->snapshotpath = QStringLiteral("/nonexistent-kamre-program");
    const QString chosen = inDir("chosen.bmp");
    host.queueFileName(chosen);
    ui.Command1->click();
    ASSERT_EQ(host.dialogs().size(), 1u);
    const auto& asked = host.dialogs()[0];
    EXPECT_EQ(asked.kind, DialogKind::Save);
    EXPECT_EQ(asked.caption, "Save Snapshot");
    // The proposed name in the snapshot folder, the first time.
    EXPECT_EQ(asked.dir, "/nonexistent-kamre-program/" + kName);
    EXPECT_EQ(asked.filter, "Bitmap (*.BMP);;PNG image (*.png);;All Files (*.*)");
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
    EXPECT_EQ(st->snapshotpath, "/nonexistent-kamre-program"); // the folder is not used
    const QImage saved = readBack(chosen);
    ASSERT_EQ(saved.size(), QSize(704, 576));
    EXPECT_EQ(differing(saved, shown(), [](QRgb c) { return c; }), 0);
}

// The dialog offers PNG beside the bitmap; the chosen name's ending decides the format.
TEST_F(Snapshot, TheSaveDialogWritesPngForANameEndingInPng)
{
    st->snapshotdialog = 1;
    const struct {
        const char* name;
        const char* format; // as the file's own bytes say
    } cases[] = {
        {"chosen.png", "png"},
        {"CHOSEN.PNG", "png"},
        {"chosen.bmp", "bmp"},
        {"chosen", "bmp"},
    };
    for (const auto& c : cases) {
        host.clearMessages();
        const QString chosen = inDir(QString::fromLatin1(c.name));
        host.queueFileName(chosen);
        ui.Command1->click();
        EXPECT_EQ(host.dialogs().back().filter,
                  "Bitmap (*.BMP);;PNG image (*.png);;All Files (*.*)");
        EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
        QImageReader reader(chosen);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format) << c.name;
        const QImage saved = reader.read();
        ASSERT_EQ(saved.size(), QSize(704, 576)) << c.name;
        EXPECT_EQ(differing(saved, shown(), [](QRgb c) { return c; }), 0) << c.name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(Snapshot, APngThatCannotBeWrittenIsReported)
{
    st->snapshotdialog = 1;
    host.queueFileName(QStringLiteral("/nonexistent-kamre-program/chosen.png"));
    ui.Command1->click();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(host.messages()[0].text.startsWith("Snapshot wasn't saved!\nError: "));
    EXPECT_EQ(host.messages()[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(QFileInfo::exists("/nonexistent-kamre-program"));
}

// Each save dialog opens in the folder last chosen for its kind of file: pictures and exported
// data apart, both at first in the snapshot folder; a cancelled dialog changes nothing.
TEST_F(Snapshot, EachKindOfFileOpensWhereItWasLastSaved)
{
    st->snapshotdialog = 1;
    st->snapshotpath = inDir("shots");
    const QString pictures = inDir("pictures"), data = inDir("data");
    ASSERT_TRUE(QDir().mkpath(pictures) && QDir().mkpath(data));
    const QString csv = QStringLiteral("261218_100507.csv");

    const auto snapshot = [&](const QString& chosen) {
        if (!chosen.isEmpty()) host.queueFileName(chosen);
        ui.Command1->click();
        return host.dialogs().back().dir;
    };
    const auto exportData = [&](const QString& chosen) {
        if (!chosen.isEmpty()) host.queueFileName(chosen);
        ui.mnuExportData->trigger();
        return host.dialogs().back().dir;
    };
    EXPECT_EQ(snapshot(pictures + "/one.bmp"), inDir("shots/") + kName);
    EXPECT_EQ(exportData(QString()), inDir("shots/") + csv); // not the pictures' folder
    EXPECT_EQ(snapshot(QString()), pictures + "/" + kName);
    EXPECT_EQ(exportData(data + "/one.csv"), inDir("shots/") + csv);
    EXPECT_EQ(snapshot(pictures + "/two.png"), pictures + "/" + kName);
    EXPECT_EQ(exportData(QString()), data + "/" + csv);
    // Set-ups keep a folder of their own.
    ui.mnuSaveSetup->trigger();
    EXPECT_EQ(host.dialogs().back().dir, appData.filePath("orlix"));
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files), (QStringList{"one.bmp", "two.png"}));
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{"one.csv"});
}

TEST_F(Snapshot, CancellingTheSaveDialogWritesNothingAndShowsNothing)
{
    st->snapshotdialog = 1;
    st->snapshotpath = dir.path();
    ui.Command1->click(); // no name queued: the dialog is cancelled
    EXPECT_EQ(host.dialogs().size(), 1u);
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(kName));
    EXPECT_EQ(st->snapshotpath, dir.path());
}

} // namespace
