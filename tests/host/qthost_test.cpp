// The Qt host's shortening of long message texts.
#include "host/QtHost.h"

#include <gtest/gtest.h>

namespace {

using kamre::elidedMessage;

// Checks the limits of elidedMessage(): an empty result means the text fits and can be shown as it
// is, which holds up to 120 characters in a line and 20 lines. Longer lines lose their middle, and
// surplus lines are replaced by a final ellipsis line.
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
    // The ellipsis counts towards the length, and the file name at the end of the path has to
    // survive.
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
