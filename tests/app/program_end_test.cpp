// The real program asked to end by the system: under a file-size limit, with repeated signals,
// during its start-up, and without its USB library. Each case runs the executable on the
// offscreen platform with folders of its own.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

namespace {

constexpr int kWaitMs = 30000; // how long a step may take before the case counts as failed

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program in a process of its own: a fresh application-data folder, the simulated
// instrument's flash and Qt's files in the case's folder, the system's signals at their
// default action, optionally a file-size limit.
class Program {
public:
    explicit Program(const QTemporaryDir& dir) : m_dir(dir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("APPDATA", appData());
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
        env.insert("KAMRE_SIM_FLASH", "none");
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QStringLiteral(KAMRE_EXE));
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kWaitMs);
        }
    }

    QString appData() const { return m_dir.filePath("appdata"); }
    QString autoFile() const { return appData() + "/orlix/ConfigsQM7TA.TXT"; }
    QString traceFile() const { return m_dir.filePath("trace.log"); }

    void start(const QStringList& arguments, rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        m_process.setArguments(arguments);
        m_process.setChildProcessModifier([fileSizeLimit] {
            for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGXFSZ}) ::signal(sig, SIG_DFL);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        m_process.start();
        ASSERT_TRUE(m_process.waitForStarted(kWaitMs));
    }

    // Waits until done() says so; false when the program ended first or the time ran out.
    bool waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < kWaitMs) {
            m_error += m_process.readAllStandardError();
            if (done()) return true;
            if (m_process.state() == QProcess::NotRunning) return false;
            m_process.waitForReadyRead(50);
        }
        return false;
    }
    bool traceHas(const QString& pattern)
    {
        return waitFor([&] {
            return QString::fromLatin1(fileBytes(traceFile()))
                .contains(QRegularExpression(pattern));
        });
    }

    void signal(int sig) { ASSERT_EQ(::kill(pid_t(m_process.processId()), sig), 0); }

    // Waits for the end: the exit status, or -1 when the program was killed by a signal (or
    // did not end).
    int exitStatus()
    {
        if (!m_process.waitForFinished(kWaitMs)) return -1;
        m_error += m_process.readAllStandardError();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QString standardError() const { return QString::fromLocal8Bit(m_error); }

private:
    const QTemporaryDir& m_dir;
    QProcess m_process;
    QByteArray m_error;
};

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
