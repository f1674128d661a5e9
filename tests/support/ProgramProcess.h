// The real program in a process of its own, for tests of the executable: its folders, its
// signals, its standard error and its exit status.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

namespace kamre::test {

inline constexpr int kWaitMs = 30000; // how long a step may take before the case counts as failed

inline QByteArray fileBytes(const QString& path)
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
    // No window system at all: no display, no platform chosen for the program.
    void withoutDisplay()
    {
        QProcessEnvironment env = m_process.processEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
        m_process.setProcessEnvironment(env);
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

} // namespace kamre::test
#endif
