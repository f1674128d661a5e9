// Snapshots without the window: file names from the date and time, the canvas, the colour
// inversion, and bitmap files read back byte by byte, also when writing them fails part-way.
#include "display/Snapshot.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdint>

namespace kamre {
namespace {

// Pixels of a and b (same size) whose red, green or blue differ.
int differingPixels(const QImage& a, const QImage& b)
{
    // The loop runs over the size of a, so callers assert the size of the picture read back first.
    // The alpha byte is masked off and does not count as a difference.
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu)) ++differ;
    return differ;
}

TEST(SnapshotFileName, YearMonthDayUnderscoreHoursMinutesSeconds)
{
    struct Case {
        QDate date;
        QTime time;
        const char* name;
    };
    // The year keeps its last two digits, so 2105 gives "05" and 2000 gives "00", and single
    // digits are padded with a zero. Two moments exactly a century apart would share a name.
    const Case cases[] = {
        {{2026, 12, 18}, {9, 5, 7}, "261218_090507.bmp"},
        {{2026, 12, 17}, {9, 5, 3}, "261217_090503.bmp"},
        {{2000, 1, 1}, {0, 0, 0}, "000101_000000.bmp"},
        {{1999, 12, 31}, {23, 59, 59}, "991231_235959.bmp"},
        {{2105, 7, 4}, {12, 0, 9}, "050704_120009.bmp"},
    };
    // Neither the user's language nor its digits change the name.
    const QLocale saved;
    for (const QLocale& locale : {QLocale(QLocale::C), QLocale(QLocale::Arabic, QLocale::Egypt),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases)
            EXPECT_EQ(snapshotFileName(QDateTime(c.date, c.time)), c.name)
                << locale.name().toStdString();
    }
    // The default locale belongs to the whole process, so the earlier one is put back for the
    // tests that follow. The loop uses EXPECT because a failing ASSERT would return before this
    // line.
    QLocale::setDefault(saved);
}

TEST(SnapshotCanvas, CopiesTheTopLeftAreaAndIsBlackBeyondThePicture)
{
    QImage picture(10, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) picture.setPixel(x, y, qRgb(x * 20, y * 40, 7));
    // The canvas is wider and lower than the picture, so one call shows both effects: columns 10
    // and 11 are filled with black, and rows 4 and 5 are dropped.
    const QImage canvas = snapshotCanvas(picture, 12, 4);
    ASSERT_EQ(canvas.size(), QSize(12, 4));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 10; ++x) EXPECT_EQ(canvas.pixel(x, y), qRgb(x * 20, y * 40, 7));
        for (int x = 10; x < 12; ++x) EXPECT_EQ(canvas.pixel(x, y), qRgb(0, 0, 0));
    }
}

TEST(SnapshotInvert, EachComponentBecomes255MinusItself)
{
    // The uneven colours catch swapped components: (128, 220, 255) must become (127, 35, 0) in
    // that order.
    const std::array<std::pair<QRgb, QRgb>, 5> cases = {{
        {qRgb(0, 0, 0), qRgb(255, 255, 255)},
        {qRgb(92, 92, 92), qRgb(163, 163, 163)},
        {qRgb(255, 255, 0), qRgb(0, 0, 255)},
        {qRgb(128, 220, 255), qRgb(127, 35, 0)},
        {qRgb(255, 128, 128), qRgb(0, 127, 127)},
    }};
    QImage image(int(cases.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, 0, cases[std::size_t(x)].first);
    invertColors(image);
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(image.pixel(x, 0), cases[std::size_t(x)].second) << x;
}

TEST(SnapshotFolder, GainsTheSeparatorOnce)
{
    const QString sep = QDir::separator();
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/shots")), "/shots" + sep);
    EXPECT_EQ(withTrailingSeparator("/shots" + sep), "/shots" + sep);
    // A folder that already ends in "/" comes back unchanged, also on platforms whose native
    // separator is a backslash.
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/shots/")), "/shots/");
}

// A picture with a different colour at almost every pixel.
QImage pattern(int w, int h)
{
    // Red follows x, green follows y and blue mixes both, so flipped rows or swapped colour
    // channels change the picture. Colours repeat where both x and y differ by 256.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    return image;
}

// Assembles four bytes with the lowest first, and needs at + 3 to lie inside b. Each byte passes
// through uint8_t because char may be signed: 0xC0, the low byte of 704, would otherwise extend to
// 0xFFFFFFC0 and spoil the higher bytes.
std::uint32_t le32(const QByteArray& b, int at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

TEST(SnapshotBitmap, WrittenAsAWindowsBitmapOfTheImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("shot.bmp"));
    const QImage image = pattern(704, 576);
    // The save functions return an error text, and an empty string means success.
    ASSERT_EQ(saveBitmap(image, file), QString());

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file header takes 14 bytes and the information header 40. Stopping here on a shorter
    // file keeps the fixed-offset reads below inside the array.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(le32(bytes, 2), std::uint32_t(bytes.size())); // the file's size
    EXPECT_EQ(le32(bytes, 18), 704u);                       // width
    EXPECT_EQ(le32(bytes, 22), 576u);                       // height (bottom-up rows)
    // The bottom row's first pixel, blue-green-red: x 0, y 575.
    const auto at = int(le32(bytes, 10));
    // 575 is 0x23F, so blue and green are both 0x3F, and red is 0 because x is 0. Finding y 575
    // first in the pixel data proves that the rows are stored from the bottom up.
    EXPECT_EQ(std::uint8_t(bytes[at]), (0 ^ 575) & 0xFF);
    EXPECT_EQ(std::uint8_t(bytes[at + 1]), 575 & 0xFF);
    EXPECT_EQ(std::uint8_t(bytes[at + 2]), 0);

    const QImage back(file, "BMP");
    ASSERT_EQ(back.size(), QSize(704, 576));
    EXPECT_EQ(differingPixels(back, image), 0);
}

TEST(SnapshotFormat, PngOnlyForANameEndingInPng)
{
    // Only the ending of the last path component decides, in upper or lower case. A ".png" inside
    // a folder name or before another ending does not count, nor does "apng" without the dot.
    const std::pair<const char*, ImageFormat> cases[] = {
        {"/shots/a.png", ImageFormat::Png},      {"/shots/a.PNG", ImageFormat::Png},
        {"/shots/a.Png", ImageFormat::Png},      {"/shots/a.bmp", ImageFormat::Bmp},
        {"/shots/a", ImageFormat::Bmp},          {"/shots/a.png.bmp", ImageFormat::Bmp},
        {"/shots/apng", ImageFormat::Bmp},       {"/shots/a.png/b", ImageFormat::Bmp},
        {"261218_100507.bmp", ImageFormat::Bmp},
    };
    for (const auto& [name, format] : cases)
        EXPECT_EQ(imageFormatOf(QString::fromLatin1(name)), format) << name;
}

TEST(SnapshotPng, WrittenAsAPngThatReadsBackAsThePicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    const QImage image = pattern(704, 576);
    ASSERT_EQ(saveImage(image, file, ImageFormat::Png), QString());

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The PNG signature, then the IHDR chunk: width and height big-endian.
    ASSERT_GE(bytes.size(), 24);
    EXPECT_EQ(bytes.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.mid(12, 4), "IHDR");
    // 704 is 0x02C0 and 576 is 0x0240. The explicit length is needed because the literal contains
    // zero bytes, at the first of which a plain C string would end.
    EXPECT_EQ(bytes.mid(16, 8), QByteArray("\0\0\x02\xc0\0\0\x02\x40", 8)); // 704, 576

    const QImage back(file, "PNG");
    ASSERT_EQ(back.size(), QSize(704, 576));
    EXPECT_EQ(differingPixels(back, image), 0);
}

TEST(SnapshotBitmap, AFolderThatDoesNotExistIsReportedAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing/shot.bmp"));
    const QString error = saveBitmap(pattern(8, 8), file);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    // Saving must not create the missing folder either.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

// A picture that does not compress: PNG takes about as many bytes as a bitmap.
QImage noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    std::uint32_t r = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A fixed seed with unsigned arithmetic that wraps at 32 bits gives the same picture
            // on every run. The shift by 8 drops the low bits, which vary least in a generator of
            // this kind.
            r = r * 1664525u + 1013904223u;
            image.setPixel(x, y, r >> 8);
        }
    return image;
}

// A file-size limit in a child process makes the disk "fill" part-way through the write.
TEST(SnapshotFile, AWriteCutShortLeavesTheOldFileWhole)
{
    for (const ImageFormat format : {ImageFormat::Bmp, ImageFormat::Png}) {
        QTemporaryDir dir;
        const QString name = format == ImageFormat::Png ? "shot.png" : "shot.bmp";
        const QString file = dir.filePath(name);
        // The old content is smaller than the limit and unlike any image, so a partly overwritten
        // or truncated file can't be mistaken for it.
        const QByteArray old(5000, 'x');
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(old), old.size());
        }
        const QImage image = noise(704, 576); // about 1.2 MB in either format
        // The child exits with 3 if saveImage reports an error and with 0 if it claims success, so
        // the parent learns the outcome from the status alone.
        const int status = test::exitStatusUnderFileSizeLimit(
            100000, [&] { return saveImage(image, file, format).isEmpty() ? 0 : 3; });
        EXPECT_EQ(status, 3) << "the cut write was reported as saved";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old);
        // The old file must also be the only one in the folder: an unfinished temporary file left
        // beside it fails here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
        // Without the limit the same picture takes more than the limit allowed.
        ASSERT_EQ(saveImage(image, file, format), QString());
        // This save succeeds over the old file and exceeds 100000 bytes, which shows that the
        // limit really cut the earlier write.
        EXPECT_GT(QFileInfo(file).size(), 100000);
    }
}

} // namespace
} // namespace kamre
