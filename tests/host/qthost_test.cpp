// The Qt host: the layout of message texts (wrapped to a box's width, shortened only where a
// screen could not hold them), its file dialogs as they are set up before they are shown, and
// message boxes at the program's end.
#include "host/QtHost.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using kamre::FileDialogRole;
using kamre::makeFileDialog;
using kamre::messageText;
using kamre::MessageText;

const QChar ellipsis(0x2026);

int longestLine(const QString& shown)
{
    int longest = 0;
    for (const QString& l : shown.split(u'\n')) longest = std::max(longest, int(l.size()));
    return longest;
}

TEST(MessageText, ShortTextsAreShownAsTheyAre)
{
    for (const QString& text : {QStringLiteral("Error Sending Data."), QString(90, u'x'),
                                QStringList(30, QStringLiteral("line")).join(u'\n'),
                                QStringLiteral("two  blanks and a trailing one ")}) {
        const MessageText m = messageText(text);
        EXPECT_EQ(m.shown, text);
        EXPECT_FALSE(m.shortened);
    }
}

// The calibration's set-up instructions end their lines with "\r": each is a line of its own,
// and none of it is left out.
TEST(MessageText, CarriageReturnsEndLines)
{
    const QString text =
        QStringLiteral("Connect 1Vpp, 10 MHz Sine Wave to selected trigger input and \r"
                       "connect sampler input CH1 to trigger output!\rThen press  <Cal GH1>");
    const MessageText m = messageText(text);
    EXPECT_FALSE(m.shortened);
    EXPECT_EQ(
        m.shown.split(u'\n'),
        (QStringList{"Connect 1Vpp, 10 MHz Sine Wave to selected trigger input and ",
                     "connect sampler input CH1 to trigger output!", "Then press  <Cal GH1>"}));
    EXPECT_EQ(messageText(QStringLiteral("a\r\nb\r\rc\n")).shown, QStringLiteral("a\nb\n\nc\n"));
}

// A long sentence is wrapped at its blanks, every word kept.
TEST(MessageText, LongLinesWrapAtBlanks)
{
    QStringList words;
    for (int i = 0; i < 60; ++i) words << QStringLiteral("word%1").arg(i);
    const QString text = words.join(u' ');
    const MessageText m = messageText(text, 40);
    EXPECT_FALSE(m.shortened);
    const QStringList lines = m.shown.split(u'\n');
    EXPECT_GT(lines.size(), 10);
    for (const QString& l : lines) {
        EXPECT_LE(l.size(), 40) << l.toStdString();
        EXPECT_FALSE(l.startsWith(u' ') || l.endsWith(u' ')) << l.toStdString();
    }
    EXPECT_EQ(lines.join(u' '), text);
}

// A path longer than a line but shorter than a screen can hold is broken after its separators
// and shown whole.
TEST(MessageText, APathOfAFewHundredCharactersIsShownWhole)
{
    QString path = QStringLiteral("/home/user");
    while (path.size() < 330) path += QStringLiteral("/folder%1").arg(path.size());
    path += QStringLiteral("/ConfigsQM7TA.TXT");
    const MessageText m = messageText(QStringLiteral("Cannot write ") + path);
    EXPECT_FALSE(m.shortened);
    EXPECT_LE(longestLine(m.shown), 90);
    QStringList lines = m.shown.split(u'\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.takeFirst().toStdString(), "Cannot write");
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith(u'/')) << lines[i].toStdString();
    EXPECT_EQ(lines.join(QString()).toStdString(), path.toStdString());
}

// What no screen holds (a path of 100 kB) keeps its beginning and its end whole: the first
// folders and the file name, cut at separators.
TEST(MessageText, APathTooLongForAScreenKeepsItsStartAndEnd)
{
    QString path = QStringLiteral("/home/user/orlix");
    while (path.size() < 100000) path += QStringLiteral("/f%1").arg(path.size());
    path += QStringLiteral("/ConfigsQM7TA.TXT");
    const MessageText m = messageText(QStringLiteral("Cannot write ") + path +
                                      QStringLiteral("\nNo space left on device"));
    EXPECT_TRUE(m.shortened);
    EXPECT_LE(longestLine(m.shown), 90);
    QStringList lines = m.shown.split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.takeLast(), QStringLiteral("No space left on device"));
    const QString shownPath = lines.join(QString()).mid(QStringLiteral("Cannot write").size());
    EXPECT_LE(shownPath.size(), 400);
    const qsizetype cut = shownPath.indexOf(ellipsis);
    ASSERT_GT(cut, 0);
    const QString head = shownPath.left(cut), tail = shownPath.mid(cut + 1);
    EXPECT_TRUE(path.startsWith(head)) << head.toStdString();
    EXPECT_TRUE(path.endsWith(tail)) << tail.toStdString();
    EXPECT_TRUE(head.startsWith(QStringLiteral("/home/user/orlix/")));
    EXPECT_TRUE(head.endsWith(u'/'));
    EXPECT_TRUE(tail.startsWith(u'/'));
    EXPECT_TRUE(tail.endsWith(QStringLiteral("/ConfigsQM7TA.TXT")));
    EXPECT_GT(head.size(), 150);
    EXPECT_GT(tail.size(), 150);
}

TEST(MessageText, ManyLinesEndInAnEllipsisLine)
{
    QStringList many;
    for (int i = 0; i < 500; ++i) many << QString::number(i);
    const MessageText m = messageText(many.join(u'\n'));
    EXPECT_TRUE(m.shortened);
    const QStringList lines = m.shown.split(u'\n');
    ASSERT_EQ(lines.size(), 30);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[28], "28");
    EXPECT_EQ(lines[29], QString(ellipsis));
}

} // namespace

namespace {

const QString kSetupFilter = QStringLiteral("Text files (*.TXT);;All Files (*.*)");

TEST(FileDialogs, EachRoleHasItsModes)
{
    QTemporaryDir dir;
    const struct {
        FileDialogRole role;
        QFileDialog::AcceptMode accept;
        QFileDialog::FileMode mode;
    } cases[] = {
        {FileDialogRole::OpenExisting, QFileDialog::AcceptOpen, QFileDialog::ExistingFile},
        {FileDialogRole::OpenOrNew, QFileDialog::AcceptOpen, QFileDialog::AnyFile},
        {FileDialogRole::Save, QFileDialog::AcceptSave, QFileDialog::AnyFile},
        {FileDialogRole::Folder, QFileDialog::AcceptOpen, QFileDialog::Directory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.role));
        const auto d = makeFileDialog(nullptr, c.role, "Caption", dir.path(), kSetupFilter);
        EXPECT_EQ(d->windowTitle(), "Caption");
        EXPECT_EQ(d->acceptMode(), c.accept);
        EXPECT_EQ(d->fileMode(), c.mode);
        EXPECT_EQ(QDir(d->directory()), QDir(dir.path()));
        EXPECT_EQ(d->nameFilters(), (QStringList{"Text files (*.TXT)", "All Files (*.*)"}));
        EXPECT_EQ(d->selectedNameFilter(), "Text files (*.TXT)");
        // Replacing a file is confirmed; a folder is chosen among folders.
        EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(d->testOption(QFileDialog::ShowDirsOnly), c.role == FileDialogRole::Folder);
    }
}

// "Load Setup" creates a file it is given a new name for: the dialog accepts a name that does
// not exist, as open dialog, and returns it.
TEST(FileDialogs, TheOpenOrNewDialogAcceptsANewName)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath("new.TXT");
    const auto d =
        makeFileDialog(nullptr, FileDialogRole::OpenOrNew, "Open File", dir.path(), kSetupFilter);
    // Qt's own dialog: a native open dialog takes only files that exist.
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    // An existing-file dialog would answer a new name with a modal "File not found." box.
    ASSERT_EQ(d->fileMode(), QFileDialog::AnyFile);
    d->selectFile(fresh);
    static_cast<QDialog&>(*d).accept(); // the OK button's slot, QFileDialog's own
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->selectedFiles(), QStringList{fresh});
    EXPECT_FALSE(QFile::exists(fresh)); // the dialog only names it
}

// A file given as the start proposes its name in its folder, whether the file exists or not.
TEST(FileDialogs, AFileAsTheStartIsProposedInItsFolder)
{
    QTemporaryDir dir;
    const auto d = makeFileDialog(nullptr, FileDialogRole::Save, "Save Snapshot",
                                  dir.filePath("261218_100507.bmp"),
                                  "Bitmap (*.BMP);;PNG image (*.png);;All Files (*.*)");
    EXPECT_EQ(QDir(d->directory()), QDir(dir.path()));
    EXPECT_EQ(d->selectedFiles(), QStringList{dir.filePath("261218_100507.bmp")});
    EXPECT_EQ(d->selectedNameFilter(), "Bitmap (*.BMP)");
}

// The program's end closes a box that is open, which answers as if cancelled, and no box shows
// after it: nothing holds up an end that the system asked for.
TEST(QtHostEnding, TheEndClosesTheOpenBoxAndShowsNoOther)
{
    using namespace kamre;
    QtHost host;
    // The end comes once the box is open; only if the end did not close it, the box is closed
    // by hand after a while, so that the test cannot hang.
    bool closedByHand = false;
    int looks = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        if (++looks == 1) host.setEnding();
        if (looks == 500) {
            closedByHand = true;
            if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->reject();
        }
    });
    watch.start();
    EXPECT_EQ(host.messageBox("Save?", {}, MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
    EXPECT_EQ(looks, 1) << "the box was open and closed at the end";
    EXPECT_FALSE(closedByHand);
    EXPECT_EQ(host.messageBox("Retry?", {}, MsgButtons::RetryCancel, MsgIcon::Warning),
              MsgResult::Cancel);
    EXPECT_EQ(looks, 1) << "no second box";
}

} // namespace
