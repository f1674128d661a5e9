// The real program without a window: no display and no platform given, the simulated
// instrument, a fresh application-data folder; it ends on SIGTERM like File > Exit, and answers
// remote clients on 127.0.0.1.
#include "ProgramProcess.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

#ifdef Q_OS_UNIX

namespace {

using kamre::test::fileBytes;
using kamre::test::kWaitMs;
using kamre::test::Program;

const QString kBlockStarted = QStringLiteral("write .*\\| 04 20 ");

// A port on 127.0.0.1 that was free a moment ago.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

// Started, acquiring, then asked to end: status 0, the automatic set-up file written at the end
// (it is removed once the start-up is over), the instrument closed.
TEST(Headless, SigtermEndsLikeFileExitWithTheSetUpWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Program program(dir);
    program.withoutDisplay();
    program.start({"--headless", "--simulate", "--trace-protocol", program.traceFile()});
    ASSERT_TRUE(program.traceHas(kBlockStarted)) << program.standardError().toStdString();
    ASSERT_TRUE(QFile::remove(program.autoFile()));
    program.signal(SIGTERM);
    EXPECT_EQ(program.exitStatus(), 0) << program.standardError().toStdString();
    const QByteArray written = fileBytes(program.autoFile());
    // The whole set-up: the first key and the last.
    EXPECT_TRUE(written.startsWith("intcr1vpos\t")) << written.toStdString();
    EXPECT_TRUE(written.contains("\r\nsnapshotinvert\t")) << written.toStdString();
    EXPECT_TRUE(fileBytes(program.traceFile()).contains("close h="));
}

// Without its USB library a headless run says why on standard error and ends with status 1,
// with no box to wait for.
TEST(Headless, AMissingUsbLibraryEndsWithStatusOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Program program(dir);
    program.withoutDisplay();
    const QString library = dir.filePath("no/libSiUSBXp.so");
    program.start({"--headless", "--usb-library", library});
    EXPECT_EQ(program.exitStatus(), 1);
    EXPECT_TRUE(program.standardError().contains("kamre: The USB library " + library))
        << program.standardError().toStdString();
}

// A client on the given port is answered, line by line, until the program is asked to end;
// without a window and with one (on the offscreen platform).
TEST(Headless, RemoteControlAnswersOnTheGivenPort)
{
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "with the window");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Program program(dir);
        if (headless) program.withoutDisplay();
        const quint16 port = freePort();
        ASSERT_NE(port, 0);
        const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
        QStringList arguments{"--simulate", "--remote", address};
        if (headless) arguments.prepend("--headless");
        program.start(arguments);
        ASSERT_TRUE(program.waitFor([&] {
            return program.standardError().contains("Remote control listens on " + address + ".");
        })) << program.standardError().toStdString();

        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(client.waitForConnected(kWaitMs)) << client.errorString().toStdString();
        const auto ask = [&](const QByteArray& line) {
            client.write(line);
            QByteArray got;
            QElapsedTimer t;
            t.start();
            while (!got.endsWith('\n') && t.elapsed() < kWaitMs) {
                client.waitForReadyRead(100);
                got += client.readAll();
            }
            return got;
        };
        EXPECT_EQ(ask("*IDN?\r\n"), QByteArray("Orlix,KAMRE TLX2B,0,0/1.6\n"));
        EXPECT_EQ(ask("*idn?\n"), QByteArray("Orlix,KAMRE TLX2B,0,0/1.6\n"));
        // A command that is none answers nothing; its error waits in the client's queue.
        client.write(":NO:SUCH:THING\n");
        EXPECT_EQ(ask(":SYST:ERR?\n"), QByteArray("-113,\"Undefined header\"\n"));
        // A setting goes through the model and answers back.
        EXPECT_EQ(ask(":TIM:SCAL 100ns;:TIM:SCAL?\n"), QByteArray("1.00000E-07\n"));
        // The screen picture: a definite-length block holding a PNG file of the screen.
        client.write(":DISP:DATA?\n");
        QByteArray block;
        QElapsedTimer t;
        t.start();
        qsizetype whole = -1;
        while ((whole < 0 || block.size() < whole) && t.elapsed() < kWaitMs) {
            client.waitForReadyRead(100);
            block += client.readAll();
            if (whole < 0 && block.size() >= 2 && block.size() >= 2 + (block[1] - '0'))
                whole = 2 + (block[1] - '0') + block.mid(2, block[1] - '0').toLongLong() + 1;
        }
        ASSERT_TRUE(block.startsWith('#') && block.endsWith('\n')) << block.left(16).toStdString();
        const QImage picture = QImage::fromData(block.mid(2 + (block[1] - '0')).chopped(1), "PNG");
        EXPECT_EQ(picture.size(), QSize(704, 576));
        program.signal(SIGTERM);
        EXPECT_EQ(program.exitStatus(), 0) << program.standardError().toStdString();
    }
}

// A port that another program holds: said on standard error, status 1.
TEST(Headless, APortInUseEndsWithStatusOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(holder.serverPort());
    Program program(dir);
    program.withoutDisplay();
    program.start({"--headless", "--simulate", "--remote", address});
    EXPECT_EQ(program.exitStatus(), 1);
    EXPECT_TRUE(
        program.standardError().contains("kamre: Remote control cannot listen on " + address))
        << program.standardError().toStdString();
}

} // namespace
#endif
