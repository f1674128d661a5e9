// Files written whole or not at all.
#include "files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

using kamre::writeWholeFile;

// Checks that writeWholeFile() creates or replaces a file completely, returns an empty string on
// success and an error text on failure. contents() reads the result back and gives a marker text
// when the file cannot be opened, so a missing file is not mistaken for an empty one.
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(WholeFile, WritesAndReplaces)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.txt");
    EXPECT_EQ(writeWholeFile(file, "first\r\n"), QString());
    EXPECT_EQ(contents(file), "first\r\n");
    EXPECT_EQ(writeWholeFile(file, "second"), QString());
    EXPECT_EQ(contents(file), "second");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"}) << "no leftovers";
}

TEST(WholeFile, FailuresAreReportedAndChangeNothing)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("no/such/folder/a.txt");
    EXPECT_FALSE(writeWholeFile(missing, "x").isEmpty());
    EXPECT_FALSE(QFile::exists(missing));

    const QString folder = dir.filePath("taken");
    // The subfolder keeps the target from being empty, and its survival shows that the failed
    // write removed nothing.
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    EXPECT_FALSE(writeWholeFile(folder, "x").isEmpty()) << "a folder in the file's place";
    EXPECT_TRUE(QDir(folder + "/inside").exists());
}

// The copy that a write makes carries a name of the program's own, which no user's copy has.
TEST(WholeFile, TemporaryNamesAreThePrograms)
{
    const QString file = QStringLiteral("/any/folder/ConfigsQM7TA.TXT");
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".kamre-save.0123456789ab.ConfigsQM7TA.TXT", true},
        {".kamre-save.ffffffffffff.ConfigsQM7TA.TXT", true},
        {"ConfigsQM7TA.TXT.backup", false},
        {"ConfigsQM7TA.TXT.123456", false},
        {"ConfigsQM7TA.TXT.QmcZsJ", false},
        {".kamre-save.0123456789AB.ConfigsQM7TA.TXT", false},
        {".kamre-save.0123456789a.ConfigsQM7TA.TXT", false},
        {".kamre-save.0123456789abc.ConfigsQM7TA.TXT", false},
        {".kamre-save.0123456789ab-ConfigsQM7TA.TXT", false},
        {".kamre-save.0123456789ab.ConfigsQM7TA.TXT.bak", false},
        {".kamre-save.0123456789ab.Other.TXT", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kamre::isWholeFileTemporary(QString::fromLatin1(c.name), file), c.temporary)
            << c.name;
}

#ifdef Q_OS_UNIX
// A replaced file keeps its permissions; a name that is a link keeps the link and replaces the
// file it leads to; a file that may not be written is refused, and the check at the start
// says so without writing.
TEST(WholeFile, PermissionsLinksAndReadOnlyFiles)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.txt");
    ASSERT_EQ(writeWholeFile(file, "first"), QString());
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, mode));
    const QFileDevice::Permissions before = QFile::permissions(file);
    EXPECT_EQ(writeWholeFile(file, "second"), QString());
    EXPECT_EQ(contents(file), "second");
    EXPECT_EQ(QFile::permissions(file), before);

    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_EQ(writeWholeFile(link, "through the link"), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(file), "through the link");

    EXPECT_EQ(kamre::wholeFileWritable(file), QString());
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    if (::geteuid() != 0) { // root writes any file
        EXPECT_FALSE(kamre::wholeFileWritable(file).isEmpty());
        EXPECT_FALSE(writeWholeFile(file, "x").isEmpty());
        EXPECT_EQ(contents(file), "through the link");
    }
    EXPECT_FALSE(kamre::wholeFileWritable(dir.path()).isEmpty()) << "a folder";
    EXPECT_FALSE(kamre::wholeFileWritable(dir.filePath("no/such/a.txt")).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.txt", "link.txt"}))
        << "no temporary file left";
}
#endif

} // namespace
