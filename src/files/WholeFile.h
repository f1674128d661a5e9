// Writing a file whole or not at all.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kamre {

// Writes bytes to fileName through a temporary file beside it, which replaces the old file only
// once every byte is written and on the disk: a crash, a kill or a full disk leaves the old file
// as it was. The temporary file's name is the program's own (see isWholeFileTemporary), never
// one a user would give a copy. A name that leads (through links) to something other than a
// regular file, or to a file that may not be written, is not written. Returns an empty text on
// success, otherwise a description of what failed.
QString writeWholeFile(const QString& fileName, const QByteArray& bytes);

// Why writeWholeFile(fileName, ...) would fail now, found without touching the file: empty
// when the folder takes a new file and the name leads to a writable regular file or to
// nothing. A full disk shows only when the write comes.
QString wholeFileWritable(const QString& fileName);

// Whether name (a name in fileName's folder) is one of the temporary files that writeWholeFile
// makes for fileName: "." followed by "kamre-save.", twelve lower-case hexadecimal digits, "."
// and fileName's own name (its first 200 characters).
bool isWholeFileTemporary(const QString& name, const QString& fileName);

// Removes the temporary files of fileName that writes killed in their last instant left beside
// it, and that were last changed before `before` (a write in progress in another process is
// left alone). Returns how many were removed.
int removeWholeFileLeftovers(const QString& fileName, const QDateTime& before);

// Makes a write beyond the process's file-size limit (ulimit -f) fail with its error, as a full
// disk does, instead of ending the process with SIGXFSZ. For the whole process: the program
// calls it first thing.
void ignoreFileSizeSignal();

} // namespace kamre
