// Calibration backups: the file's text, reading it back and what is refused, the file names and
// the safe writing.
#include "calibration/CalBackup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kamre;

namespace {

// These values and kSampleText describe the same backup, so a change to one needs the same change
// in the other. The words stand in record order: four offsets, four gains, time base, bridge
// offset, ADC delay. The 250 ms part makes sure that milliseconds survive the round trip.
CalBackup sample()
{
    CalBackup b;
    b.saved = QDateTime(QDate(2026, 12, 18), QTime(10, 0, 1, 250), Qt::UTC);
    b.words = {2041, 2056, 2044, 2053, 10124, 9893, 10061, 9947, 10018, 104, 72};
    b.ids = {513, 262};
    return b;
}

// The exact text expected: a heading, then one key and value per line with a tab between them. It
// has 15 lines, a number the refusal test relies on.
const char* const kSampleText = "KAMRE calibration backup\n"
                                "saved\t2026-12-18T10:00:01.250Z\n"
                                "hardwareId\t513\n"
                                "firmwareId\t262\n"
                                "offsetCH1Low\t2041\n"
                                "offsetCH1High\t2056\n"
                                "offsetCH2Low\t2044\n"
                                "offsetCH2High\t2053\n"
                                "gainCH1Low\t10124\n"
                                "gainCH1High\t9893\n"
                                "gainCH2Low\t10061\n"
                                "gainCH2High\t9947\n"
                                "timebaseScale\t10018\n"
                                "bridgeOffset\t104\n"
                                "adcDelay\t72\n";

// Compares field by field, so a failure shows which part of the backup differs.
void expectSame(const CalBackup& a, const CalBackup& b)
{
    EXPECT_EQ(a.saved, b.saved);
    EXPECT_EQ(a.words, b.words);
    EXPECT_EQ(a.ids.hardwareId, b.ids.hardwareId);
    EXPECT_EQ(a.ids.firmwareId, b.ids.firmwareId);
}

TEST(CalBackup, TextAndBack)
{
    EXPECT_EQ(formatCalBackup(sample()), QByteArray(kSampleText));
    QString error;
    const std::optional<CalBackup> b = parseCalBackup(QByteArray(kSampleText), &error);
    ASSERT_TRUE(b) << error.toStdString();
    expectSame(*b, sample());
    // Written by hand on another system: CR LF line ends and keys in another order.
    QByteArray edited = QByteArray(kSampleText).replace("\n", "\r\n");
    // The line ends are already CR LF here, so the text to remove must have them too. The two IDs
    // then return in reverse order after the words, which shows that position carries no meaning.
    edited.replace("hardwareId\t513\r\nfirmwareId\t262\r\n", "");
    edited += "firmwareId\t262\r\nhardwareId\t513\r\n";
    const std::optional<CalBackup> e = parseCalBackup(edited, &error);
    ASSERT_TRUE(e) << error.toStdString();
    expectSame(*e, sample());
}

TEST(CalBackup, RefusesWhatIsNoBackup)
{
    struct Case {
        const char* what;
        QByteArray from, to; // the sample with from replaced by to
        // Text the error must contain, so that a refusal for some other reason does not pass.
        const char* errorNames;
    };
    const Case cases[] = {
        {"another file", "KAMRE calibration backup", "[General]", "no calibration backup"},
        {"a missing word", "adcDelay\t72\n", "", "adcDelay"},
        {"a word too large", "gainCH1Low\t10124", "gainCH1Low\t65536", "gainCH1Low"},
        {"a negative word", "offsetCH1Low\t2041", "offsetCH1Low\t-7", "offsetCH1Low"},
        {"an unknown key", "adcDelay\t72\n", "adcDelay\t72\ncolor\t5\n", "color"},
        {"a word twice", "adcDelay\t72\n", "adcDelay\t72\nadcDelay\t73\n", "adcDelay"},
        {"a line without a value", "adcDelay\t72\n", "adcDelay\t72\nhello\n", "line 16"},
        {"no time", "2026-12-18T10:00:01.250Z", "yesterday", "yesterday"},
        {"a missing ID", "firmwareId\t262\n", "", "firmwareId"},
    };
    for (const Case& c : cases) {
        QByteArray text(kSampleText);
        // Without this check a misspelt search text would replace nothing, and the case would then
        // test the unspoilt sample.
        ASSERT_TRUE(text.contains(c.from)) << c.what;
        text.replace(c.from, c.to);
        QString error;
        EXPECT_FALSE(parseCalBackup(text, &error)) << c.what;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.errorNames)))
            << c.what << ": " << error.toStdString();
    }
}

TEST(CalBackup, SavedWholeUnderAFreshName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = calBackupFolder(dir.path());
    EXPECT_EQ(folder, dir.path() + "/orlix/calibration");
    QString error;
    // The folder does not exist yet, so saving has to create it. The name comes from the backup's
    // own time down to the millisecond: 10:00:01.250 on 18 December 2026 gives
    // 20261218-100001-250.
    const QString first = saveCalBackup(folder, sample(), &error);
    EXPECT_EQ(first, folder + "/calibration-20261218-100001-250.txt") << error.toStdString();
    // The same backup has the same time and therefore the same name. The second file gets "-2"
    // instead of replacing the first, whose contents are checked below.
    const QString second = saveCalBackup(folder, sample(), &error);
    EXPECT_EQ(second, folder + "/calibration-20261218-100001-250-2.txt") << error.toStdString();
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(kSampleText));
    const std::optional<CalBackup> back = loadCalBackup(second, &error);
    ASSERT_TRUE(back) << error.toStdString();
    expectSame(*back, sample());
    // Nothing but the two backups: no temporary file stays behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST(CalBackup, AFolderThatCannotBeMadeSavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder cannot be created beneath a regular file whatever rights the user has, so this
    // failure does not depend on permissions.
    QFile blocker(dir.filePath("appdata"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would go
    blocker.close();
    QString error;
    // An empty path is how a failed save is told from a successful one; the reason is in the error
    // text.
    EXPECT_TRUE(saveCalBackup(calBackupFolder(blocker.fileName()), sample(), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(CalBackup, LoadsOnlyARegularFileOfModestSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    EXPECT_FALSE(loadCalBackup(dir.path(), &error)); // a folder
    EXPECT_FALSE(loadCalBackup(dir.filePath("missing.txt"), &error));
    QFile big(dir.filePath("big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The file starts with the complete valid text, so its beginning gives no cause for refusal.
    // The 70 * 1024 = 71680 line feeds after it make it too large.
    big.write(QByteArray(kSampleText) + QByteArray(70 * 1024, '\n'));
    // Closing writes out what is still buffered; otherwise the loader could see a shorter file.
    big.close();
    EXPECT_FALSE(loadCalBackup(big.fileName(), &error));
}

} // namespace
