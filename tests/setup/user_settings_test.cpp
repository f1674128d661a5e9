// The per-user settings file: values survive a new run, bad values fall back, and a file that
// cannot be written keeps the value for the run.
#include "setup/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kamre {
namespace {

TEST(UserSettings, ValuesAreWrittenAtOnceAndReadByTheNextRun)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/orlix/") + UserSettings::fileName();
    {
        UserSettings u;
        u.open(path);
        EXPECT_EQ(u.intValue(QStringLiteral("average/count"), 16, 2, 256), 16);
        EXPECT_TRUE(u.setValue(QStringLiteral("average/count"), 64));
        EXPECT_TRUE(u.setValue(QStringLiteral("average/on"), true));
        EXPECT_TRUE(u.setValue(QStringLiteral("math/operation"), QStringLiteral("SUB")));
    }
    ASSERT_TRUE(QFile::exists(path));
    UserSettings next;
    next.open(path);
    EXPECT_EQ(next.intValue(QStringLiteral("average/count"), 16, 2, 256), 64);
    EXPECT_TRUE(next.boolValue(QStringLiteral("average/on"), false));
    EXPECT_EQ(next.textValue(QStringLiteral("math/operation"), {}), QStringLiteral("SUB"));
}

TEST(UserSettings, WrongTypesAndOutOfRangeValuesFallBack)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/k.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[average]\ncount=9999\non=perhaps\nmode=7x\n");
    f.close();
    UserSettings u;
    u.open(path);
    EXPECT_EQ(u.intValue(QStringLiteral("average/count"), 16, 2, 256), 16);
    EXPECT_EQ(u.intValue(QStringLiteral("average/mode"), 0, 0, 1), 0);
    EXPECT_FALSE(u.boolValue(QStringLiteral("average/on"), false));
    EXPECT_TRUE(u.boolValue(QStringLiteral("average/on"), true));
}

TEST(UserSettings, AFileThatCannotBeWrittenKeepsTheValueForTheRun)
{
    QTemporaryDir dir;
    // A folder where the file should be: QSettings cannot write it.
    const QString path = dir.path() + QStringLiteral("/blocked.ini");
    ASSERT_TRUE(QDir().mkpath(path));
    UserSettings u;
    u.open(path);
    EXPECT_FALSE(u.setValue(QStringLiteral("average/count"), 32));
    EXPECT_EQ(u.intValue(QStringLiteral("average/count"), 16, 2, 256), 32);
}

} // namespace
} // namespace kamre
