// Writing a file whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>

namespace kamre {

// Writes bytes to fileName through a temporary file beside it, which replaces the old file only
// once every byte is written and flushed: a crash, a kill or a full disk leaves the old file as
// it was. A name that leads (through links) to something other than a regular file is not
// written. Returns an empty text on success, otherwise a description of what failed.
QString writeWholeFile(const QString& fileName, const QByteArray& bytes);

} // namespace kamre
