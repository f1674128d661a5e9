// Screen snapshots without the window: the file name from the date and time, the canvas copied
// from the screen picture, its colour inversion, and writing it as a Windows bitmap or PNG file.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

namespace kamre {

// yymmdd_hhmmss.bmp from the date and time values (two-digit year, 24-hour clock), whatever
// the user's date and time formats: 2026-12-18 09:05:07 gives "261218_090507.bmp".
QString snapshotFileName(const QDateTime& when);

// The snapshot canvas: width x height pixels from (0, 0) of the screen picture, opaque RGB32;
// parts of that area outside the picture are black.
QImage snapshotCanvas(const QImage& picture, int width, int height);

// Each of red, green and blue becomes 255 minus itself, over the whole image.
void invertColors(QImage& image);

// The folder with the platform's path separator at its end (added unless it ends with one; a
// '/' counts as one everywhere).
QString withTrailingSeparator(const QString& folder);

enum class ImageFormat { Bmp, Png };

// The format a snapshot file takes from its name: PNG for a name ending in ".png" (any case),
// a Windows bitmap for every other name.
ImageFormat imageFormatOf(const QString& fileName);

// Writes image in format, whole or not at all: an existing file is replaced only once the new
// one is complete. Returns an empty text on success, otherwise the system's description of
// what failed.
QString saveImage(const QImage& image, const QString& fileName, ImageFormat format);

// saveImage as a Windows bitmap (BMP) file.
inline QString saveBitmap(const QImage& image, const QString& fileName)
{
    return saveImage(image, fileName, ImageFormat::Bmp);
}

} // namespace kamre
