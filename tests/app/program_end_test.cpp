// The real program asked to end by the system: under a file-size limit, with repeated signals,
// during its start-up, and without its USB library. Each case runs the executable on the
// offscreen platform with folders of its own.
#include "ProgramProcess.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX

namespace {

using kamre::test::fileBytes;
using kamre::test::Program;

const QString kBlockStarted = QStringLiteral("write .*\\| 04 20 ");
const QString kOpened = QStringLiteral("open dev=");
const QString kClosed = QStringLiteral("close h=");

// Under a file-size limit that the exit's write of the automatic file goes beyond, three end
// requests in a row: the program ends with status 0 and says on standard error that the
// settings could not be saved; the old file stays whole and the instrument is closed.
TEST(ProgramEnd, SignalsUnderAFileSizeLimitEndCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Program program(dir);
    // A snapshot folder of 3 MB makes a set-up larger than the 1 MB limit.
    const QByteArray old = "hyst1\t 40 \r\nsnapshotpath\t" + QByteArray(3 << 20, 'p') + "\r\n";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(program.autoFile()).absolutePath()));
    {
        QFile f(program.autoFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    program.start({"--simulate", "--trace-protocol", program.traceFile()}, 1 << 20);
    ASSERT_TRUE(program.traceHas(kBlockStarted)) << program.standardError().toStdString();
    program.signal(SIGTERM);
    program.signal(SIGTERM);
    program.signal(SIGHUP);
    EXPECT_EQ(program.exitStatus(), 0) << program.standardError().toStdString();
    EXPECT_TRUE(program.standardError().contains(
        "kamre: The settings of this session could not be saved to " + program.autoFile()))
        << program.standardError().toStdString();
    EXPECT_TRUE(fileBytes(program.autoFile()) == old);
    EXPECT_TRUE(fileBytes(program.traceFile()).contains(kClosed.toLatin1()));
}

// A request while the start-up waits (here in the box about a folder in the automatic file's
// place): the start-up stops, the instrument is closed, nothing is written, status 0.
TEST(ProgramEnd, ARequestDuringTheStartUpClosesTheInstrument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Program program(dir);
    ASSERT_TRUE(QDir().mkpath(program.autoFile()));
    program.start({"--simulate", "--trace-protocol", program.traceFile()});
    ASSERT_TRUE(program.traceHas(kOpened)) << program.standardError().toStdString();
    program.signal(SIGTERM);
    program.signal(SIGTERM);
    EXPECT_EQ(program.exitStatus(), 0) << program.standardError().toStdString();
    const QByteArray trace = fileBytes(program.traceFile());
    EXPECT_TRUE(trace.contains(kClosed.toLatin1())) << trace.right(400).toStdString();
    EXPECT_FALSE(trace.contains(QByteArray("| 04 20 "))) << "acquisition never started";
    EXPECT_TRUE(QFileInfo(program.autoFile()).isDir());
    EXPECT_EQ(QDir(program.appData() + "/orlix").entryList(QDir::Files | QDir::Hidden),
              QStringList{});
}

// Without its USB library the program says so once, naming the library and --simulate, also on
// standard error, and ends with status 1 (here the box is closed by a request to end).
TEST(ProgramEnd, AMissingUsbLibraryIsSaidOnceAndEndsWithStatusOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Program program(dir);
    const QString library = dir.filePath("no/libSiUSBXp.so");
    program.start({"--usb-library", library});
    ASSERT_TRUE(program.waitFor([&] { return program.standardError().contains("--simulate"); }))
        << program.standardError().toStdString();
    program.signal(SIGTERM);
    EXPECT_EQ(program.exitStatus(), 1);
    const QString err = program.standardError();
    EXPECT_EQ(err.count("kamre: The USB library " + library + " could not be loaded: "), 1)
        << err.toStdString();
    EXPECT_EQ(err.count("--simulate"), 1) << err.toStdString();
}

} // namespace
#endif
