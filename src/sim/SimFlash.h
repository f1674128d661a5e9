// The instrument's calibration flash area, 64 words at 0xA400..0xA43F, optionally kept in a file
// so that written calibration survives the program.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace kamre::sim {

class SimFlash {
public:
    static constexpr std::uint16_t kFirstAddress = 0xA400;
    static constexpr std::uint16_t kLastAddress = 0xA43F;
    static constexpr std::size_t kWords = kLastAddress - kFirstAddress + 1;
    static constexpr std::uint16_t kHardwareIdAddress = 0xA43D;
    static constexpr std::uint16_t kFirmwareIdAddress = 0xA43E;
    static constexpr std::uint16_t kClosingWordAddress = 0xA43F;

    using Image = std::array<std::uint16_t, kWords>;

    // file empty: the flash lives in memory only. Otherwise the image is loaded from file when
    // it holds one (128 bytes, words high byte first); a missing or malformed file gives the
    // factory image.
    explicit SimFlash(QString file = {});

    // The word at address; nothing outside the area.
    std::optional<std::uint16_t> read(std::uint16_t address) const;
    // Stores the word and, with a file, rewrites the file whole (never half-written). False
    // outside the area.
    bool write(std::uint16_t address, std::uint16_t value);

    const QString& file() const { return m_file; }
    // False when the last write could not be saved to the file.
    bool saved() const { return m_saved; }

    // As the instrument leaves the factory: a calibrated record in 0xA400..0xA40A, erased words
    // (0xFFFF) after it, the hardware and firmware IDs, and the closing word 55.
    static Image factoryImage();

private:
    bool load();
    bool save();

    QString m_file;
    Image m_words;
    bool m_saved = true;
};

} // namespace kamre::sim
