// The calibration flash behind commands 33 and 34, and its file across instrument runs.
#include "SimBench.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/stat.h>
#endif

namespace kamre::test {
namespace {

// Command 33 and its 2-byte reply, high byte first.
int readWord(SimBench& b, std::uint16_t address)
{
    // Anything still waiting, such as an unread reply, would be taken for the high byte of this
    // one.
    b.flush();
    b.send(33, {std::uint8_t(address >> 8), std::uint8_t(address & 0xFF), 0, 0, 0});
    const Bytes r = b.read(2);
    if (r.size() != 2) {
        ADD_FAILURE() << "flash read of " << std::hex << address << " got " << r.size() << " bytes";
        // No 16-bit word equals -1, so a caller's comparison with an expected word fails as well.
        return -1;
    }
    return r[0] << 8 | r[1];
}

// Returns without waiting, as command 34 has no reply to read. The tests see the new value through
// a later readWord or through flashWord.
void writeWord(SimBench& b, std::uint16_t address, std::uint16_t value)
{
    b.send(34, {std::uint8_t(address >> 8), std::uint8_t(address & 0xFF), std::uint8_t(value >> 8),
                std::uint8_t(value & 0xFF), 0});
}

sim::SimConfig withFlashFile(const QString& file)
{
    sim::SimConfig c = quietConfig();
    c.flashFile = file;
    return c;
}

TEST(Flash, ComesWithAPlausibleCalibrationRecordAndIds)
{
    SimBench b;
    struct Field {
        std::uint16_t address;
        int low, high;
    };
    // The ranges the calibration window shows beside the fields.
    const Field fields[] = {
        {0xA400, 1800, 2400},  {0xA401, 1800, 2400},  {0xA402, 1800, 2400},  {0xA403, 1800, 2400},
        {0xA404, 9000, 11000}, {0xA405, 9000, 11000}, {0xA406, 9000, 11000}, {0xA407, 9000, 11000},
        {0xA408, 9000, 11000}, {0xA409, 0, 300},      {0xA40A, 50, 200},
    };
    for (const Field& f : fields) {
        const int w = readWord(b, f.address);
        EXPECT_GE(w, f.low) << std::hex << f.address;
        EXPECT_LE(w, f.high) << std::hex << f.address;
    }
    for (std::uint16_t id : {0xA43D, 0xA43E}) {
        const int w = readWord(b, id);
        EXPECT_GT(w, 0) << std::hex << id;
        // 0x40FF is the largest word whose high byte is 64: 64 * 256 + 255 = 16639.
        EXPECT_LE(w, 0x40FF) << "an ID must survive the high-byte limit of 64";
    }
    // 0xA43F is the last word of the area, which runs from 0xA400 over 64 words.
    EXPECT_EQ(readWord(b, 0xA43F), 55);
    EXPECT_EQ(readWord(b, 0xA40B), 0xFFFF) << "unused words are erased";
    // An address outside the area reads the same as an erased word, so the reply alone cannot tell
    // them apart; flashWord can, by returning no value.
    EXPECT_EQ(readWord(b, 0xA440), 0xFFFF) << "outside the area";
    EXPECT_EQ(readWord(b, 0x0000), 0xFFFF) << "outside the area";
}

TEST(Flash, WrittenWordsReadBackAndWritesGetNoReply)
{
    SimBench b;
    struct Case {
        std::uint16_t address, value;
    };
    const Case cases[] = {{0xA400, 2048}, {0xA408, 9950},   {0xA40A, 0xFFFF},
                          {0xA43F, 55},   {0xA420, 0x4000}, {0xA43E, 0x1234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address);
        writeWord(b, c.address, c.value);
        // A read is answered after 1 ms, so 50 ms of silence shows that a write has no
        // acknowledgement.
        b.host.advanceMs(50);
        EXPECT_EQ(b.waiting(), 0u);
        EXPECT_EQ(readWord(b, c.address), c.value);
        EXPECT_EQ(b.sim.flashWord(c.address), c.value);
    }
    writeWord(b, 0xA440, 1234);
    EXPECT_EQ(readWord(b, 0xA440), 0xFFFF) << "writes outside the area are ignored";
    EXPECT_FALSE(b.sim.flashWord(0xA440).has_value());
}

TEST(Flash, PersistsAcrossInstrumentsSharingAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The kamre-sim folder does not exist yet, so the instrument has to create it before it can
    // save.
    const QString file = dir.filePath("kamre-sim/flash.bin");
    int untouched = -1;
    {
        SimBench first(withFlashFile(file));
        // This word is read but not written, to show later that saving two words leaves the others
        // as they were.
        untouched = readWord(first, 0xA404);
        writeWord(first, 0xA408, 9950);
        writeWord(first, 0xA400, 2001);
        EXPECT_TRUE(first.sim.flash().saved());
    }
    ASSERT_TRUE(QFile::exists(file));
    // 64 words of 2 bytes.
    EXPECT_EQ(QFile(file).size(), 128);
    EXPECT_EQ(QDir(dir.filePath("kamre-sim")).entryList(QDir::Files), QStringList{"flash.bin"})
        << "no temporary file is left behind";

    SimBench second(withFlashFile(file));
    EXPECT_EQ(readWord(second, 0xA408), 9950);
    EXPECT_EQ(readWord(second, 0xA400), 2001);
    EXPECT_EQ(readWord(second, 0xA404), untouched);

    // Words travel high byte first in the file too.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    // Word 0xA408 is number 8 from the start of the area, so it lies at bytes 16 and 17. 9950 is
    // 0x26DE: first 0x26, then 0xDE.
    EXPECT_EQ(std::uint8_t(data[16]), 9950 >> 8);
    EXPECT_EQ(std::uint8_t(data[17]), 9950 & 0xFF);
}

TEST(Flash, MalformedFileGivesTheFactoryImage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("flash.bin");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Seven bytes instead of 128. The inner scope closes the file, so the bytes are on disk
        // before the instrument looks.
        f.write(QByteArray(7, '\x11'));
    }
    // Has no flash file and so shows the factory image to compare with.
    SimBench fresh;
    SimBench b(withFlashFile(file));
    for (std::uint16_t a : {0xA400, 0xA408, 0xA43D, 0xA43F})
        EXPECT_EQ(readWord(b, a), readWord(fresh, a)) << std::hex << a;
    writeWord(b, 0xA401, 2050);
    // The instrument is still alive here, so the file must be saved by the write itself and not on
    // destruction.
    EXPECT_EQ(QFile(file).size(), 128) << "the next write replaces the file";
}

#ifdef __linux__
// What lies at the flash file's place is read only when it is a regular file of the image's
// size: a FIFO would block the start for ever, a link to /dev/zero would never end.
TEST(Flash, OnlyARegularFileOfTheRightSizeIsRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.bin");
    // Nobody opens the other end of the FIFO, so a plain blocking open for reading would hang the
    // test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.bin");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString big = dir.filePath("big.bin");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1 << 20, '\x22'));
    }
    SimBench fresh;
    // The last entry is the directory itself, which exists but is not a regular file. The loop
    // sends no writes, so these entries are not replaced while they are in use.
    for (const QString& file : {fifo, zero, big, dir.path()}) {
        SCOPED_TRACE(file.toStdString());
        SimBench b(withFlashFile(file)); // returns at once
        for (std::uint16_t a : {0xA400, 0xA408, 0xA43F})
            EXPECT_EQ(readWord(b, a), readWord(fresh, a));
    }
}
#endif

TEST(Flash, WithoutAFileWritesLastOnlyAsLongAsTheInstrument)
{
    int factory = -1;
    {
        SimBench b;
        factory = readWord(b, 0xA405);
        writeWord(b, 0xA405, 9000);
        EXPECT_EQ(readWord(b, 0xA405), 9000);
    }
    // Built after the first instrument is gone, so the 9000 written there could return only if it
    // had been kept somewhere outside that instrument.
    SimBench again;
    EXPECT_EQ(readWord(again, 0xA405), factory);
}

} // namespace
} // namespace kamre::test
