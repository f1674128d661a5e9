// Display settings: the seven colours, persistence time, snapshot options and the user's files.
#pragma once

#include <QString>
#include <cstdint>

namespace kamre {

// Colour values: red in the lowest byte, then green, then blue, then zero.
struct DisplaySettings {
    std::uint32_t colorch1 = 0, colorch2 = 0, colorbgnd = 0, colorcursor = 0, colordivbgnd = 0,
                  colorgrid = 0, colorannos = 0;
    std::int16_t persisttime = 0;
    QString snapshotpath;
    std::int32_t snapshotdialog = 0;
    std::int32_t snapshotinvert = 0;
    QString appDataDir;
    QString autoSetupFile;
};

} // namespace kamre
