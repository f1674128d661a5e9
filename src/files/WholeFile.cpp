// Whole-or-nothing file writes.
#include "files/WholeFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kamre {

QString writeWholeFile(const QString& fileName, const QByteArray& bytes)
{
    // The new file takes the place of what the name leads to, through links: a device, a FIFO
    // or a folder there (as root even /dev/zero could be replaced) is never written over.
    const QFileInfo existing(fileName);
    if (existing.exists() && !existing.isFile())
        return QStringLiteral("%1 is not a regular file").arg(existing.canonicalFilePath());
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    // Every step is checked: a buffered write reports success for bytes that have not reached
    // the disk yet, and commit() alone would then put a cut-off file in the old one's place
    // (when the disk fills it still reports success).
    const qint64 wrote = out.write(bytes);
    const bool flushed = wrote == bytes.size() && out.flush();
    if (wrote != bytes.size() || !flushed || out.error() != QFileDevice::NoError) {
        const QString reason = out.error() != QFileDevice::NoError
                                   ? out.errorString()
                                   : QStringLiteral("only %1 of %2 bytes could be written")
                                         .arg(wrote < 0 ? 0 : wrote)
                                         .arg(bytes.size());
        out.cancelWriting();
        return reason;
    }
    if (!out.commit()) return out.errorString();
    return {};
}

} // namespace kamre
