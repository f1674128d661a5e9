// Answer formats.
#include "remote/ScpiFormat.h"

#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kamre::remote {

QByteArray formatNR3(double value)
{
    if (!std::isfinite(value)) return QByteArray(kNotANumber);
    if (value == 0.0) value = 0.0; // no "-0.00000E+00"
    return QByteArray::number(value, 'E', 5);
}

QByteArray formatNR1(std::int64_t value)
{
    return QByteArray::number(static_cast<qlonglong>(value));
}

QByteArray formatString(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    out.append('"');
    for (const char c : text) {
        if (c == '"') out.append('"');
        out.append(c);
    }
    out.append('"');
    return out;
}

QByteArray formatBlock(QByteArrayView bytes)
{
    const QByteArray length = QByteArray::number(static_cast<qlonglong>(bytes.size()));
    QByteArray out;
    out.reserve(2 + length.size() + bytes.size() + 1);
    out.append('#');
    out.append(static_cast<char>('0' + length.size()));
    out.append(length);
    out.append(bytes);
    out.append('\n');
    return out;
}

QByteArray formatFloatBlock(const double* values, std::size_t count, double divisor)
{
    QByteArray bytes(qsizetype(count * 4), Qt::Uninitialized);
    for (std::size_t k = 0; k < count; ++k) {
        const float v = float(values[k] / divisor);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        qToLittleEndian<std::uint32_t>(bits, bytes.data() + 4 * k);
    }
    return formatBlock(bytes);
}

} // namespace kamre::remote
