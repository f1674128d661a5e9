// Set-up files against the worst the system can do to a save: the saving process killed at
// random moments, a disk that is full, a folder that cannot be written.
#include "setup/SetupFile.h"

#include "FileContents.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#ifdef Q_OS_UNIX
#include "ChildProcess.h"
#include "FileSizeLimit.h"

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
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

// A thousand saves, each killed (SIGKILL) after a random time between a microsecond and a few
// milliseconds: from before the first byte to after the file was replaced. Each time the set-up
// is either the old file or the new one, byte for byte, and nothing else in the folder could be
// taken for it.
TEST(SetupFileSurvival, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    // A kill, unlike a power cut, does not depend on the disk's flush: a folder in memory, where
    // there is one, keeps a thousand saves quick (the same writer, the same system calls).
    const QString shm = QStringLiteral("/dev/shm");
    QTemporaryDir dir(QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
                          ? shm + QStringLiteral("/kamre-kill-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/kamre-kill-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("ConfigsQM7TA.TXT");
    const QString path = dir.filePath(name);
    const QByteArray oldBytes = setupText(40, 30);
    const QByteArray newBytes = setupText(-7, 64 * 1024);
    // The delays reach past the time a whole save takes here (with the disk's flush).
    const auto timed = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(writeWholeFile(path, newBytes).written);
    const double saveMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - timed)
            .count() /
        5;
    std::mt19937 random(13);
    std::uniform_real_distribution<double> logMicros(
        0.0, std::log(std::clamp(4 * saveMicros, 2000.0, 20000.0)));

    constexpr int kKills = 1000;
    const QByteArray nativePath = QFile::encodeName(path);
    std::vector<char> now;
    now.reserve(std::size_t(newBytes.size()));
    int oldSeen = 0, newSeen = 0, leftovers = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kKills; ++kill) {
        {
            const int fd = ::open(nativePath.constData(), O_WRONLY | O_TRUNC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, oldBytes.constData(), std::size_t(oldBytes.size())),
                      oldBytes.size());
            ::close(fd);
        }
        const auto micros = static_cast<useconds_t>(std::exp(logMicros(random)));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) writeWholeFile(path, newBytes);
        }
        ::usleep(micros);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        ASSERT_TRUE(readInto(nativePath, now)) << "kill " << kill;
        if (sameBytes(now, oldBytes))
            ++oldSeen;
        else if (sameBytes(now, newBytes))
            ++newSeen;
        else
            FAIL() << "kill " << kill << " after " << micros << " us left " << now.size()
                   << " bytes";
        // A kill between the two steps that put the complete copy in the old file's place
        // leaves that copy under its temporary name; the next start removes it.
        const QStringList rest = othersIn(dir.path(), name);
        leftovers += int(rest.size());
        const QDateTime later = QDateTime::currentDateTime().addSecs(60);
        EXPECT_EQ(removeSaveLeftovers(path, later), rest.size()) << rest.join(u' ').toStdString();
        EXPECT_EQ(othersIn(dir.path(), name), QStringList{}) << "kill " << kill;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::printf("one save %.0f us; %d kills: old file %d times, new file %d times, %d copies left "
                "under a temporary name, %lld ms\n",
                saveMicros, kKills, oldSeen, newSeen, leftovers, static_cast<long long>(ms));
    EXPECT_EQ(oldSeen + newSeen, kKills);
    // The moments spread over the whole save: both outcomes occur many times.
    EXPECT_GT(oldSeen, kKills / 50);
    EXPECT_GT(newSeen, kKills / 50);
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
