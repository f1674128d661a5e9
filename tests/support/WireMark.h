// The packets the simulated instrument took since a mark, for tests that read the wire.
#pragma once

#include "sim/SimInstrument.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace kamre::test {

class WireMark {
public:
    using Packet = std::array<std::uint8_t, 8>;

    void set(const sim::SimInstrument& sim) { m_mark = sim.packets().size(); }
    // Valid packets the instrument took since the mark.
    std::vector<Packet> packets(const sim::SimInstrument& sim) const
    {
        const auto all = sim.packets();
        return {all.begin() + std::ptrdiff_t(std::min(m_mark, all.size())), all.end()};
    }
    // Their command codes, in order.
    std::vector<int> commands(const sim::SimInstrument& sim) const
    {
        std::vector<int> codes;
        for (const Packet& p : packets(sim)) codes.push_back(p[1]);
        return codes;
    }

private:
    std::size_t m_mark = 0;
};

} // namespace kamre::test
