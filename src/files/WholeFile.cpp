// Whole-or-nothing file writes.
#include "files/WholeFile.h"

#include <QSaveFile>

namespace kamre {

QString writeWholeFile(const QString& fileName, const QByteArray& bytes)
{
    const auto failed = [](const QString& error) {
        return error.isEmpty() ? QStringLiteral("Unknown error") : error;
    };
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
    // commit() alone is not enough: when the disk fills, it reports success and replaces the
    // old file with the truncated new one. Every write and the flush are checked first.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = failed(file.errorString());
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return failed(file.errorString());
    return {};
}

} // namespace kamre
