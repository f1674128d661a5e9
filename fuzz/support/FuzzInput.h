// A fuzz input read from the front: bytes, 16-bit words and choices, and zeros once it is used
// up, so that every reader can take what it needs from any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kamre::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    std::size_t remaining() const { return empty() ? 0 : m_size - m_pos; }

    std::uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    // High byte first, as the instrument sends numbers.
    std::uint16_t word()
    {
        const std::uint16_t hi = byte();
        return static_cast<std::uint16_t>(hi << 8 | byte());
    }
    bool flag() { return (byte() & 1) != 0; }
    // A number 0..n-1 (n > 0).
    std::size_t choice(std::size_t n) { return byte() % n; }
    // Fills n bytes; those beyond the end of the input are zeros.
    void fill(void* dst, std::size_t n)
    {
        const std::size_t k = n < remaining() ? n : remaining();
        if (k > 0) std::memcpy(dst, m_data + m_pos, k);
        if (n > k) std::memset(static_cast<std::uint8_t*>(dst) + k, 0, n - k);
        m_pos += k;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace kamre::fuzz
