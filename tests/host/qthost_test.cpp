// The Qt host: the shortening of long message texts, and message boxes at the program's end.
#include "host/QtHost.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using kamre::elidedMessage;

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
