// File > ExportData on the simulated instrument: the file holds the sweep on screen.
#include "MainWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <charconv>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

class ExportWindow : public MainWindowFixture {
protected:
    void acquire()
    {
        startUp();
        ui.ch2enable->setChecked(false);
        for (int i = 0; i < 50 && !st->dataValidCH1; ++i) tick();
        ASSERT_TRUE(st->dataValidCH1);
    }
    QTemporaryDir dir;
};

TEST_F(ExportWindow, SavesTheSweepOnScreen)
{
    acquire();
    const QString file = dir.filePath("sweep.csv");
    host.queueFileName(file);
    ui.mnuExportData->trigger();
    EXPECT_TRUE(host.messages().empty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int row = 0;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray l = raw.trimmed();
        if (l.isEmpty() || l.startsWith('#') || l.startsWith("Time")) continue;
        const QList<QByteArray> fields = l.split(',');
        ASSERT_EQ(fields.size(), 3);
        ++row;
        double mv = 0;
        const char* end = fields[1].constData() + fields[1].size();
        const auto read = std::from_chars(fields[1].constData(), end, mv);
        ASSERT_TRUE(read.ec == std::errc{} && read.ptr == end)
            << "row " << row << ": " << l.toStdString();
        EXPECT_EQ(mv, st->mvCH1[std::size_t(row)]) << row;
        EXPECT_EQ(fields[2], "") << "CH2 is off";
    }
    EXPECT_EQ(row, 640);
    EXPECT_EQ(ui.mnuExportData->shortcut(), QKeySequence("Ctrl+E"));
}

TEST_F(ExportWindow, CancelSavesNothingAndAFailedWriteIsReported)
{
    acquire();
    host.queueFileName(QString()); // the user cancels
    w->ExportData_Click();
    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // The parent folders don't exist, so the file can't be created.
    host.queueFileName(dir.filePath("missing/folder/sweep.csv"));
    w->ExportData_Click();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(host.messages()[0].text.startsWith("The waveforms were not saved to "))
        << host.messages()[0].text.toStdString();
    EXPECT_TRUE(host.messages()[0].text.contains("sweep.csv"));
}

} // namespace
