// Files written whole or not at all.
#include "files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
