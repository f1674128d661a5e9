// Set-up files against the worst the system can do to a save: the saving process killed at
// each of its system calls, a disk that is full, a folder that cannot be written.
#include "setup/SetupFile.h"

#include "FileContents.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "ChildProcess.h"
#include "FileSizeLimit.h"

#include <csignal>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace kamre::setup;

namespace {

#ifdef Q_OS_UNIX

using kamre::test::fileBytes;
using kamre::test::putFile;

// A whole set-up: every key once, each with the number `value`, and a snapshot path of
// pathLength characters (a long line makes the write long enough to be cut in the middle).
QByteArray setupText(std::int64_t value, qsizetype pathLength)
{
    QByteArray out;
    for (SetupKey k : setupKeys())
        out += k == SetupKey::snapshotpath ? setupLine(k, QString(pathLength, QLatin1Char('p')))
                                           : setupLine(k, value);
    return out;
}

// The file's bytes into a buffer used again and again: the check after each kill allocates
// nothing, so the process stays small and every fork stays quick (also under sanitizers,
// which keep freed memory in quarantine).
bool readInto(const QByteArray& path, std::vector<char>& buffer)
{
    buffer.clear();
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0) return false;
    char chunk[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) buffer.insert(buffer.end(), chunk, chunk + n);
    ::close(fd);
    return n == 0;
}

bool sameBytes(const std::vector<char>& a, const QByteArray& b)
{
    return a.size() == std::size_t(b.size()) && std::equal(a.begin(), a.end(), b.constData());
}

// The names in the folder other than the set-up file itself.
QStringList othersIn(const QString& folder, const QString& setupName)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.removeAll(setupName);
    return names;
}

// The system calls by which a process changes files: between two of them nothing on the disk
// changes, so a kill at the entry to and at the exit from each of them lands at every distinct
// moment of a save. (The others, such as the memory allocator's, vary with the state of the
// heap the child was forked with.)
bool changesFiles(std::uint64_t nr)
{
    static const std::initializer_list<long> calls = {
        SYS_openat,    SYS_write,           SYS_pwrite64,        SYS_writev,
        SYS_pwritev,   SYS_ftruncate,       SYS_fallocate,       SYS_fsync,
        SYS_fdatasync, SYS_sync_file_range, SYS_close,           SYS_fchmod,
        SYS_fchmodat,  SYS_linkat,          SYS_renameat,        SYS_renameat2,
        SYS_unlinkat,  SYS_mkdirat,         SYS_copy_file_range, SYS_sendfile,
#ifdef SYS_open
        SYS_open,      SYS_creat,           SYS_rename,          SYS_link,
        SYS_unlink,    SYS_mkdir,           SYS_chmod,
#endif
    };
    return std::find(calls.begin(), calls.end(), static_cast<long>(nr)) != calls.end();
}

// A save in a child process that the parent traces: the child stops at the entry to and at the
// exit from each system call that changes files, so that a kill can land at any chosen one of
// them.
class TracedSave {
public:
    TracedSave(const QString& path, const QByteArray& bytes)
    {
        m_child = fork();
        if (m_child != 0) return;
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kNoTracing);
        ::raise(SIGSTOP);
        _exit(writeWholeFile(path, bytes).written ? 0 : 1);
    }
    ~TracedSave()
    {
        if (m_child > 0 && !m_ended) {
            ::kill(m_child, SIGKILL);
            int status = 0;
            ::waitpid(m_child, &status, 0);
        }
    }
    TracedSave(const TracedSave&) = delete;
    TracedSave& operator=(const TracedSave&) = delete;

    // Waits for the child's first stop; false when it could not be started or traced.
    bool started()
    {
        int status = 0;
        if (m_child < 0 || ::waitpid(m_child, &status, 0) != m_child) return false;
        if (!WIFSTOPPED(status) || WSTOPSIG(status) != SIGSTOP) {
            m_ended = true;
            return false;
        }
        ::ptrace(PTRACE_SETOPTIONS, m_child, nullptr,
                 reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
        return true;
    }

    // Lets the child run to its next stop at a call that changes files; false once it has ended
    // (status kept).
    bool nextStop()
    {
        int pending = 0;
        for (;;) {
            if (::ptrace(PTRACE_SYSCALL, m_child, nullptr,
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(pending))) != 0)
                return false;
            int status = 0;
            if (::waitpid(m_child, &status, 0) != m_child) return false;
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                m_ended = true;
                m_exitStatus = status;
                return false;
            }
            pending = 0;
            if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
                pending = WSTOPSIG(status); // a signal of the child's own goes on to it
                continue;
            }
            __ptrace_syscall_info info{};
            if (::ptrace(PTRACE_GET_SYSCALL_INFO, m_child, reinterpret_cast<void*>(sizeof info),
                         &info) <= 0)
                return false;
            // An exit stop does not name its call: it is the one whose entry came last.
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY) m_inFileCall = changesFiles(info.entry.nr);
            if (m_inFileCall) return true;
        }
    }

    // Kills the stopped child and waits for its end.
    bool killNow()
    {
        if (::kill(m_child, SIGKILL) != 0) return false;
        int status = 0;
        const bool ended = ::waitpid(m_child, &status, 0) == m_child && WIFSIGNALED(status);
        m_ended = true;
        return ended;
    }

    bool exitedWell() const
    {
        return m_ended && WIFEXITED(m_exitStatus) && WEXITSTATUS(m_exitStatus) == 0;
    }

    static constexpr int kNoTracing = 77;

private:
    pid_t m_child = -1;
    bool m_ended = false;
    int m_exitStatus = 0;
    bool m_inFileCall = false;
};

// A save killed (SIGKILL) at each of its calls that change files in turn, before the call and
// after it: from before its first step to after the file was replaced. Each time the set-up is
// either the old file or the new one, byte for byte, the old one up to the moment the new one
// takes its place and the new one from then on, and nothing else in the folder could be taken
// for it.
TEST(SetupFileSurvival, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    // A kill, unlike a power cut, does not depend on the disk's flush: a folder in memory, where
    // there is one, keeps the saves quick (the same writer, the same system calls).
    const QString shm = QStringLiteral("/dev/shm");
    QTemporaryDir dir(QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
                          ? shm + QStringLiteral("/kamre-kill-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/kamre-kill-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("ConfigsQM7TA.TXT");
    const QString path = dir.filePath(name);
    const QByteArray oldBytes = setupText(40, 30);
    const QByteArray newBytes = setupText(-7, 64 * 1024);
    const QByteArray nativePath = QFile::encodeName(path);
    const auto putOld = [&] {
        const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        const bool whole =
            ::write(fd, oldBytes.constData(), std::size_t(oldBytes.size())) == oldBytes.size();
        return ::close(fd) == 0 && whole;
    };

    // The file functions the test itself uses between the saves, used once before the first:
    // each traced save then starts from the same state and makes the same calls.
    ASSERT_TRUE(writeWholeFile(path, newBytes).written);
    ASSERT_EQ(othersIn(dir.path(), name), QStringList{});
    ASSERT_EQ(removeSaveLeftovers(path, QDateTime::currentDateTime().addSecs(60)), 0);

    // The save killed at its first stop, then at its second, and so on, until one runs to its
    // end before the stop it would have been killed at.
    constexpr int kMaxStops = 10000;
    std::vector<char> now;
    now.reserve(std::size_t(newBytes.size()));
    int oldSeen = 0, killedNew = 0, leftovers = 0, firstNew = -1, stops = 0;
    bool completed = false;
    for (int at = 0; !completed && at < kMaxStops; ++at) {
        ASSERT_TRUE(putOld());
        {
            TracedSave save(path, newBytes);
            ASSERT_TRUE(save.started()) << "the save cannot be traced here";
            bool reached = true;
            for (int n = 0; n <= at && reached; ++n) reached = save.nextStop();
            if (reached) {
                ASSERT_TRUE(save.killNow()) << "stop " << at;
            } else {
                ASSERT_TRUE(save.exitedWell()) << "stop " << at;
                completed = true;
                stops = at;
            }
        }

        ASSERT_TRUE(readInto(nativePath, now)) << "stop " << at;
        if (sameBytes(now, oldBytes)) {
            ++oldSeen;
            EXPECT_EQ(firstNew, -1)
                << "the old file at stop " << at << " after the new one at " << firstNew;
        } else if (sameBytes(now, newBytes)) {
            if (!completed) ++killedNew;
            if (firstNew < 0) firstNew = at;
        } else {
            FAIL() << "killed at stop " << at << ": " << now.size() << " bytes";
        }
        // A kill between the two steps that put the complete copy in the old file's place
        // leaves that copy under its temporary name; the next start removes it.
        const QStringList rest = othersIn(dir.path(), name);
        leftovers += int(rest.size());
        const QDateTime later = QDateTime::currentDateTime().addSecs(60);
        EXPECT_EQ(removeSaveLeftovers(path, later), rest.size()) << rest.join(u' ').toStdString();
        EXPECT_EQ(othersIn(dir.path(), name), QStringList{}) << "stop " << at;
    }
    ASSERT_TRUE(completed) << "no save ended within " << kMaxStops << " stops";
    std::printf("%d stops at calls that change files in a save: killed at them, the old file %d "
                "times and the "
                "new file %d times (from stop %d); %d copies left under a temporary name\n",
                stops, oldSeen, killedNew, firstNew, leftovers);
    // Killed before its first step the save changed nothing, and up to the renaming the old
    // file stands; killed after the renaming (at the process's end) the new file does.
    EXPECT_GT(oldSeen, 4);
    EXPECT_GE(killedNew, 1);
    EXPECT_GT(leftovers, 0);
}

// Only the writer's own temporary copies of that file, from before the start, go: a user's
// copies beside it stay whatever their names, and so does a copy that a save of another
// program is writing now.
TEST(SetupFileSurvival, LeftoversAreOnlyTheSaveTemporariesOfThatFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ConfigsQM7TA.TXT"));
    const QDateTime start(QDate(2026, 12, 18), QTime(10, 0));
    const QStringList kept = {
        "ConfigsQM7TA.TXT", "ConfigsQM7TA.TXT.bad", "ConfigsQM7TA.TXT.backup",
        "ConfigsQM7TA.TXT.bak", "ConfigsQM7TA.TXT.BACKUP", "ConfigsQM7TA.TXT.123456",
        "ConfigsQM7TA.TXT.QmcZsJ", "ConfigsQM7TA.TXT.ab-dEf",
        // the writer's pattern, but not quite, or for another file
        ".kamre-save.0123456789AB.ConfigsQM7TA.TXT", ".kamre-save.0123456789a.ConfigsQM7TA.TXT",
        ".kamre-save.0123456789ab.ConfigsQM7TA.TXT.bak", "kamre-save.0123456789ab.ConfigsQM7TA.TXT",
        ".kamre-save.0123456789ab.Other.TXT"};
    const QStringList ours = {".kamre-save.0123456789ab.ConfigsQM7TA.TXT",
                              ".kamre-save.ffffffffffff.ConfigsQM7TA.TXT"};
    const QString fresh = ".kamre-save.000000000000.ConfigsQM7TA.TXT"; // another program's save
    for (const QString& n : kept + ours + QStringList{fresh}) {
        putFile(dir.filePath(n), "x");
        kamre::test::setChangedAt(dir.filePath(n),
                                  n == fresh ? start.addSecs(1) : start.addSecs(-3600));
    }
    EXPECT_EQ(removeSaveLeftovers(path, start), 2);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = kept + QStringList{fresh};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}

// A folder the saving process may not write in (also when the tests run as root: the save
// runs as another user): the save fails with a reason and the old file stays byte for byte.
TEST(SetupFileSurvival, AnUnwritableFolderLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("orlix"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/ConfigsQM7TA.TXT");
    const QByteArray old = setupText(40, 30);
    putFile(path, old);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const int status = kamre::test::exitStatusWithoutRoot([&] {
        const WriteResult r = writeWholeFile(path, setupText(-7, 30));
        if (r.written) return 11;
        return r.reason.isEmpty() ? 12 : 0;
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(othersIn(folder, QStringLiteral("ConfigsQM7TA.TXT")), QStringList{});
}

// What stands in the set-up file's place and is no set-up is neither read (a FIFO would hang,
// a device would never end) nor written over; an empty file is read, as a set-up of nothing.
TEST(SetupFileSurvival, OnlyARegularFileOfASetupsSizeIsRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.TXT"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(readWholeFile(fifo).status, ReadStatus::Failed);

    const QString zero = dir.filePath(QStringLiteral("zero.TXT"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    EXPECT_EQ(readWholeFile(zero).status, ReadStatus::Failed);

    const QString huge = dir.filePath(QStringLiteral("huge.TXT"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxSetupFileBytes + 1)); // sparse: no disk is spent
    }
    EXPECT_EQ(readWholeFile(huge).status, ReadStatus::Failed);

    // Nor is anything but a regular file written over, also behind a link.
    const QString toFifo = dir.filePath(QStringLiteral("toFifo.TXT"));
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    for (const QString& target : {fifo, toFifo, dir.path()}) {
        const WriteResult w = writeWholeFile(target, "hyst1\t 40 \r\n");
        EXPECT_FALSE(w.written) << target.toStdString();
        EXPECT_FALSE(w.reason.isEmpty());
    }
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());

    const QString empty = dir.filePath(QStringLiteral("empty.TXT"));
    putFile(empty, {});
    const ReadResult r = readWholeFile(empty);
    EXPECT_EQ(r.status, ReadStatus::Read);
    EXPECT_TRUE(r.bytes.isEmpty());
}

#endif

} // namespace
