// Backups of the calibration record: before every write of the instrument's flash the record as
// last read from it, with the hardware and firmware IDs, is saved to a time-stamped text file,
// so that a calibration can always be undone.
#pragma once

#include "state/CalibrationState.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace kamre {

struct CalBackup {
    QDateTime saved;
    CalRecord words{};
    InstrumentIds ids;
};

// Where the backups go: "<application data>/orlix/calibration".
QString calBackupFolder(const QString& appDataDir);
// The file name of a backup saved at t: "calibration-20261218-100001-250.txt".
QString calBackupFileName(const QDateTime& t);

// The file's text: a first line "KAMRE calibration backup", then lines of a key, a TAB and a
// value: "saved" (ISO date and time), "hardwareId", "firmwareId" and the eleven words by their
// keys ("offsetCH1Low" .. "adcDelay").
QByteArray formatCalBackup(const CalBackup& b);
// Reads that text back. Every key must be there once, every value a word 0..65535 and the time
// valid; otherwise nothing, with error saying what is wrong.
std::optional<CalBackup> parseCalBackup(const QByteArray& text, QString* error);

// Saves the backup in folder (made when missing) under the name from b.saved, or with "-2",
// "-3", ... before ".txt" when that name is taken. The file is written whole or not at all.
// Returns its path, or an empty text with error set.
QString saveCalBackup(const QString& folder, const CalBackup& b, QString* error);
// Loads a backup file (a regular file of at most 64 KiB).
std::optional<CalBackup> loadCalBackup(const QString& path, QString* error);

} // namespace kamre
