// Whole-or-nothing file writes through a temporary file of the program's own name.
#include "files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>
#endif

namespace kamre {

namespace {

constexpr int kKeptNameChars = 200; // with the prefix, well inside a file system's 255
const QString kTemporaryPrefix = QStringLiteral(".kamre-save.");

// The file that a write of fileName replaces: what the name leads to through links (the link
// stays a link), or the name itself when nothing is there.
QString writeTarget(const QString& fileName)
{
    const QFileInfo named(fileName);
    if (named.exists()) return named.canonicalFilePath();
    if (named.isSymLink()) return named.symLinkTarget();
    return named.absoluteFilePath();
}

// Why target cannot be replaced as it stands; empty when it can.
QString targetProblem(const QString& target)
{
    const QFileInfo existing(target);
    if (!existing.exists()) return {};
    // A device, a FIFO or a folder there (as root even /dev/zero could be replaced) is never
    // written over.
    if (!existing.isFile()) return QStringLiteral("%1 is not a regular file").arg(target);
    if (!existing.isWritable()) return QStringLiteral("%1 may not be written").arg(target);
    return {};
}

QString temporaryName(const QString& target)
{
    const quint64 r = QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull;
    const QFileInfo info(target);
    return info.absoluteDir().filePath(kTemporaryPrefix +
                                       QStringLiteral("%1").arg(r, 12, 16, QLatin1Char('0')) +
                                       QLatin1Char('.') + info.fileName().left(kKeptNameChars));
}

std::filesystem::path toPath(const QString& name)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

// Creates a new temporary file beside target, open for writing; a name taken by chance is
// tried again.
bool openTemporary(const QString& target, QFile& temp)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        temp.setFileName(temporaryName(target));
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
        if (QFileInfo::exists(temp.fileName())) continue;
        return false;
    }
    return false;
}

} // namespace

QString writeWholeFile(const QString& fileName, const QByteArray& bytes)
{
    const QString target = writeTarget(fileName);
    if (const QString problem = targetProblem(target); !problem.isEmpty()) return problem;
    QFile temp;
    if (!openTemporary(target, temp)) return temp.errorString();
    const QFileInfo existing(target);
    if (existing.exists()) temp.setPermissions(existing.permissions());
    // Every step is checked: a buffered write reports success for bytes that have not reached
    // the disk yet, and a rename then would put a cut-off file in the old one's place.
    const qint64 wrote = temp.write(bytes);
    bool ok = wrote == bytes.size() && temp.flush();
    QString reason;
#ifdef Q_OS_UNIX
    if (ok && ::fsync(temp.handle()) != 0) {
        ok = false;
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
#endif
    if (!ok && reason.isEmpty())
        reason = temp.error() != QFileDevice::NoError
                     ? temp.errorString()
                     : QStringLiteral("only %1 of %2 bytes could be written")
                           .arg(wrote < 0 ? 0 : wrote)
                           .arg(bytes.size());
    temp.close();
    if (ok) {
        std::error_code error;
        std::filesystem::rename(toPath(temp.fileName()), toPath(target), error);
        if (!error) return {};
        reason = QString::fromLocal8Bit(error.message().c_str());
    }
    temp.remove();
    return reason;
}

QString wholeFileWritable(const QString& fileName)
{
    const QString target = writeTarget(fileName);
    if (const QString problem = targetProblem(target); !problem.isEmpty()) return problem;
    QFile temp;
    if (!openTemporary(target, temp)) return temp.errorString();
    temp.close();
    temp.remove();
    return {};
}

bool isWholeFileTemporary(const QString& name, const QString& fileName)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9a-f]{12}$"));
    const QString own = QFileInfo(fileName).fileName().left(kKeptNameChars);
    const qsizetype digitsAt = kTemporaryPrefix.size();
    return name.size() == digitsAt + 12 + 1 + own.size() && name.startsWith(kTemporaryPrefix) &&
           digits.match(name.mid(digitsAt, 12)).hasMatch() &&
           name.at(digitsAt + 12) == QLatin1Char('.') && name.endsWith(own);
}

int removeWholeFileLeftovers(const QString& fileName, const QDateTime& before)
{
    const QString target = writeTarget(fileName);
    QDir folder = QFileInfo(target).absoluteDir();
    int removed = 0;
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!isWholeFileTemporary(entry.fileName(), target)) continue;
        if (entry.isSymLink() || entry.lastModified() >= before) continue;
        if (folder.remove(entry.fileName())) ++removed;
    }
    return removed;
}

void ignoreFileSizeSignal()
{
#ifdef Q_OS_UNIX
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace kamre
