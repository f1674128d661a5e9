// The screen picture a remote client reads (:DISPlay:DATA?): the window's own picture when there
// is a window, otherwise the graticule and the traces composed without one, and its encoding.
#pragma once

#include "display/Screen.h"

#include <QByteArray>
#include <QImage>
#include <functional>

namespace kamre {
struct InstrumentState;
class RefMath;
} // namespace kamre

namespace kamre::remote {

// The picture as a program without a window shows it: the 704 x 576 screen picture with the
// graticule, the grid, the traces of the channels that are on and the references and math trace
// that are shown, in their colours, at (30, 20) on the background colour. The captions and
// panels around the graticule belong to the window and are not in it.
class HeadlessScreen {
public:
    QImage picture(const InstrumentState& st, const RefMath& traces);

private:
    Screen m_screen;
};

enum class PictureFormat { Png, Bmp };

// The picture encoded as a PNG or a Windows bitmap file's bytes; empty if it cannot be encoded.
QByteArray encodePicture(const QImage& picture, PictureFormat format);

} // namespace kamre::remote
