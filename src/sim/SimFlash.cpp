// Calibration flash of the simulated instrument.
#include "sim/SimFlash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>

namespace kamre::sim {

SimFlash::SimFlash(QString file) : m_file(std::move(file)), m_words(factoryImage())
{
    if (!m_file.isEmpty() && QFileInfo::exists(m_file) && !load()) {
        qWarning("simulated instrument: ignoring flash file %s (not a regular file of %d bytes); "
                 "starting from the default flash",
                 qPrintable(m_file), int(2 * kWords));
        m_words = factoryImage();
    }
}

SimFlash::Image SimFlash::factoryImage()
{
    Image img;
    img.fill(0xFFFF);
    // Offsets near 2048 (CH1 low, CH1 high, CH2 low, CH2 high), gains near 10000 in the same
    // order, time-base scale, bridge offset, ADC delay.
    const std::uint16_t record[11] = {2041,  2056, 2044,  2053, 10124, 9893,
                                      10061, 9947, 10018, 104,  72};
    for (std::size_t i = 0; i < 11; ++i) img[i] = record[i];
    img[kHardwareIdAddress - kFirstAddress] = 0x0201;
    img[kFirmwareIdAddress - kFirstAddress] = 0x0106;
    img[kClosingWordAddress - kFirstAddress] = 55;
    return img;
}

std::optional<std::uint16_t> SimFlash::read(std::uint16_t address) const
{
    if (address < kFirstAddress || address > kLastAddress) return std::nullopt;
    return m_words[address - kFirstAddress];
}

bool SimFlash::write(std::uint16_t address, std::uint16_t value)
{
    if (address < kFirstAddress || address > kLastAddress) return false;
    m_words[address - kFirstAddress] = value;
    if (m_file.isEmpty()) return true;
    m_saved = save();
    if (!m_saved) {
        qWarning("simulated instrument: cannot save flash file %s", qPrintable(m_file));
    }
    return true;
}

bool SimFlash::load()
{
    // Only a regular file of the image's size is read: a FIFO would block the start, a link to
    // a device such as /dev/zero would never end.
    const QFileInfo info(m_file);
    if (!info.isFile() || info.size() != qint64(2 * kWords)) return false;
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = f.read(qint64(2 * kWords) + 1);
    if (data.size() != qsizetype(2 * kWords)) return false;
    for (std::size_t i = 0; i < kWords; ++i) {
        const auto hi = std::uint8_t(data[qsizetype(2 * i)]);
        const auto lo = std::uint8_t(data[qsizetype(2 * i + 1)]);
        m_words[i] = std::uint16_t(hi << 8 | lo);
    }
    return true;
}

bool SimFlash::save()
{
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QByteArray data;
    data.reserve(qsizetype(2 * kWords));
    for (std::uint16_t w : m_words) {
        data.append(char(w >> 8));
        data.append(char(w & 0xFF));
    }
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace kamre::sim
