// The Qt host's shortening of long message texts, and its file dialogs as they are set up
// before they are shown.
#include "host/QtHost.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kamre::elidedMessage;
using kamre::FileDialogRole;
using kamre::makeFileDialog;

TEST(MessageText, ShortTextsAreShownWhole)
{
    EXPECT_TRUE(elidedMessage("Error Sending Data.").isEmpty());
    EXPECT_TRUE(elidedMessage(QString(120, 'x')).isEmpty());
    EXPECT_TRUE(elidedMessage(QStringList(20, "line").join('\n')).isEmpty());
}

TEST(MessageText, LongLinesKeepBothEnds)
{
    const QString path = "/home/u/" + QString(100000, 'a') + "/ConfigsQM7TA.TXT";
    const QString shown = elidedMessage("Cannot write " + path + "\nNo space left");
    const QStringList lines = shown.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 119);
    EXPECT_TRUE(lines[0].startsWith("Cannot write /home/u/aaa"));
    EXPECT_TRUE(lines[0].endsWith("aaa/ConfigsQM7TA.TXT"));
    EXPECT_TRUE(lines[0].contains(QChar(0x2026)));
    EXPECT_EQ(lines[1], "No space left");
}

TEST(MessageText, ManyLinesEndInAnEllipsisLine)
{
    QStringList many;
    for (int i = 0; i < 500; ++i) many << QString::number(i);
    const QStringList lines = elidedMessage(many.join('\n')).split('\n');
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[18], "18");
    EXPECT_EQ(lines[19], QString(QChar(0x2026)));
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

} // namespace
