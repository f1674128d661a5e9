// Snapshot names, canvas and image files.
#include "display/Snapshot.h"

#include "files/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPainter>

namespace kamre {

// Names, builds and writes screen snapshots as independent steps: snapshotCanvas cuts the image
// from the picture, invertColors may alter it in place, and saveImage encodes it and hands the
// bytes to writeWholeFile. The functions share no state.
QString snapshotFileName(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(d.year() % 100) + two(d.month()) + two(d.day()) + QLatin1Char('_') + two(t.hour()) +
           two(t.minute()) + two(t.second()) + QStringLiteral(".bmp");
}

QImage snapshotCanvas(const QImage& picture, int width, int height)
{
    // A new QImage of a given size has undefined pixels, so the black fill has to come before the
    // drawing.
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, picture, 0, 0, width, height);
    return canvas;
}

void invertColors(QImage& image)
{
    image.invertPixels(QImage::InvertRgb);
}

QString withTrailingSeparator(const QString& folder)
{
    // On Windows "C:/data/" stays as it is, while "C:\data" gains a backslash.
    if (folder.endsWith(QDir::separator()) || folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QDir::separator();
}

ImageFormat imageFormatOf(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? ImageFormat::Png
                                                                          : ImageFormat::Bmp;
}

// The format is taken from the argument alone, not from the name, so callers wanting them to agree
// pass imageFormatOf(fileName).
QString saveImage(const QImage& image, const QString& fileName, ImageFormat format)
{
    // Encoded in memory first, so that every byte the file gets can be checked as written.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format == ImageFormat::Png ? "png" : "bmp");
        if (!writer.write(image)) {
            const QString error = writer.errorString();
            // An empty text means success to the caller, so a failure without a description needs
            // a substitute. The file has not been touched at this point.
            return error.isEmpty() ? QStringLiteral("Unknown error") : error;
        }
    }
    return writeWholeFile(fileName, bytes);
}

} // namespace kamre
