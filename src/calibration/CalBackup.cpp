// Calibration backup files: their text, their names and their safe writing.
#include "calibration/CalBackup.h"

#include "calibration/CalRecord.h"
#include "files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <map>

namespace kamre {

namespace {

// Written as the first line and compared whole when read, so a changed text makes every earlier
// backup unreadable.
constexpr const char* kHeader = "KAMRE calibration backup";
constexpr qint64 kMaxFileBytes = 64 * 1024;
const QString kSaved = QStringLiteral("saved");
const QString kHardwareId = QStringLiteral("hardwareId");
const QString kFirmwareId = QStringLiteral("firmwareId");

// The key must hold no TAB, since the reader splits at the first one: key "adcDelay" with value
// "70" gives "adcDelay", a TAB, "70" and a line feed.
QByteArray line(const QString& key, const QString& value)
{
    return (key + QLatin1Char('\t') + value + QLatin1Char('\n')).toUtf8();
}

} // namespace

QString calBackupFolder(const QString& appDataDir)
{
    return appDataDir + QStringLiteral("/orlix/calibration");
}

QString calBackupFileName(const QDateTime& t)
{
    // Fixed-width fields from year down to millisecond make names sort by time. saveCalBackup cuts
    // off the last four characters to add a number, so the extension must stay four long.
    return QStringLiteral("calibration-") + t.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
           QStringLiteral(".txt");
}

QByteArray formatCalBackup(const CalBackup& b)
{
    QByteArray text = QByteArray(kHeader) + '\n';
    // The form with milliseconds must match the one parseCalBackup reads.
    text += line(kSaved, b.saved.toString(Qt::ISODateWithMs));
    text += line(kHardwareId, QString::number(b.ids.hardwareId));
    text += line(kFirmwareId, QString::number(b.ids.firmwareId));
    for (std::size_t i = 0; i < kCalWords; ++i)
        text += line(calFieldKey(i), QString::number(b.words[i]));
    return text;
}

// Works in two passes: all lines go into a map, then each expected key is taken out of it. The
// order of the lines therefore does not matter, and whatever is left at the end is an unknown key.
std::optional<CalBackup> parseCalBackup(const QByteArray& text, QString* error)
{
    const auto fail = [error](const QString& why) -> std::optional<CalBackup> {
        if (error) *error = why;
        return std::nullopt;
    };
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.front().trimmed() != kHeader)
        return fail(QStringLiteral("it is no calibration backup"));
    std::map<QString, QString> values;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        // Trimming also drops the carriage return of a file saved with CR LF. A key followed by a
        // TAB and no value loses that TAB here and is refused below as having no key and value.
        const QString l = QString::fromUtf8(lines[n]).trimmed();
        // The text ends with a line feed, so the split leaves an empty last piece; blank lines
        // elsewhere pass too.
        if (l.isEmpty()) continue;
        const qsizetype tab = l.indexOf(QLatin1Char('\t'));
        if (tab < 0) return fail(QStringLiteral("line %1 has no key and value").arg(n + 1));
        const QString key = l.left(tab).trimmed();
        // emplace leaves an existing entry alone and returns false, which is how a repeated key is
        // found.
        if (!values.emplace(key, l.mid(tab + 1).trimmed()).second)
            return fail(QStringLiteral("%1 stands twice").arg(key));
    }
    const auto take = [&values](const QString& key) -> std::optional<QString> {
        const auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        QString v = it->second;
        // Removing the key is what lets the final check for leftovers work.
        values.erase(it);
        return v;
    };
    CalBackup b;
    const std::optional<QString> saved = take(kSaved);
    if (!saved) return fail(QStringLiteral("the time it was saved is missing"));
    b.saved = QDateTime::fromString(*saved, Qt::ISODateWithMs);
    if (!b.saved.isValid()) return fail(QStringLiteral("\"%1\" is no time").arg(*saved));
    // Sets the error itself and stores into the target only after the value has passed as a word.
    const auto wordOf = [&](const QString& key, std::int32_t& into) {
        const std::optional<QString> v = take(key);
        if (!v) {
            if (error) *error = QStringLiteral("%1 is missing").arg(key);
            return false;
        }
        const std::optional<std::int32_t> w = calWordFromText(*v);
        if (!w) {
            if (error)
                *error =
                    QStringLiteral("%1 \"%2\" is not a whole number from 0 to 65535").arg(key, *v);
            return false;
        }
        into = *w;
        return true;
    };
    // The first failing word ends the parse, so error names that one and is not overwritten by a
    // later one.
    if (!wordOf(kHardwareId, b.ids.hardwareId) || !wordOf(kFirmwareId, b.ids.firmwareId))
        return std::nullopt;
    for (std::size_t i = 0; i < kCalWords; ++i)
        if (!wordOf(calFieldKey(i), b.words[i])) return std::nullopt;
    // The map is sorted, so with several unknown keys the first in sort order is named.
    if (!values.empty()) return fail(QStringLiteral("%1 is unknown").arg(values.begin()->first));
    return b;
}

QString saveCalBackup(const QString& folder, const CalBackup& b, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QString();
    };
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
    const QString name = calBackupFileName(b.saved);
    QString path = folder + QLatin1Char('/') + name;
    // Each try starts again from the unnumbered name, so suffixes do not pile up:
    // "calibration-20261218-100001-250.txt", then "calibration-20261218-100001-250-2.txt", then
    // "-3".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + name.chopped(4) + QStringLiteral("-%1.txt").arg(n);

    // writeWholeFile returns the reason for a failure; an empty text means the file was written.
    if (const QString why = writeWholeFile(path, formatCalBackup(b)); !why.isEmpty())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, why));
    return path;
}

std::optional<CalBackup> loadCalBackup(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // A missing path or a folder fails isFile and gets the same message as a file that is too
    // large.
    if (!info.isFile() || info.size() > kMaxFileBytes) {
        if (error) *error = QStringLiteral("it is no calibration backup");
        return std::nullopt;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return std::nullopt;
    }
    // The limit on the read holds even if the file has grown since its size was checked.
    return parseCalBackup(f.read(kMaxFileBytes + 1), error);
}

} // namespace kamre
