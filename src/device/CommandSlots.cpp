// The command builders of the link and the loading of slots into the shared parameter slots.
#include "device/CommandSlots.h"

namespace kamre {

namespace {

// Command and slots 1..4 from a 32-bit value, most significant byte first; slot 5 is not set.
CommandSlots longSlots(std::int16_t command, std::int32_t value)
{
    CommandSlots c;
    c.command = command;
    splitLong(value, c.slot[1], c.slot[2], c.slot[3], c.slot[4]);
    c.written = 4;
    return c;
}

} // namespace

void loadSlots(const CommandSlots& c, CmdParams& params)
{
    for (int i = 1; i <= c.written && i <= 5; ++i)
        params[static_cast<std::size_t>(i)] = c.slot[static_cast<std::size_t>(i)];
}

CommandSlots pingSlots()
{
    return {kCmdSetTrigger, {0, 0, 0, 1, 0, 255}};
}

CommandSlots timeBaseOffsetSlots(int channel, std::int32_t delayPs)
{
    return longSlots(channel == 2 ? kCmdSetOffsetCH2 : kCmdSetOffsetCH1, delayPs);
}

CommandSlots resolutionSlots(std::int32_t stepPs)
{
    return longSlots(kCmdSetResolution, stepPs);
}

CommandSlots blockRequestSlots(const BlockRequest& r)
{
    CommandSlots c;
    c.command = kCmdReadBlock;
    splitWord(r.points, c.slot[1], c.slot[2]);
    c.slot[3] = r.average ? 1 : 0;
    c.slot[4] = r.fastConversion ? 1 : 0;
    c.slot[5] = r.channel;
    return c;
}

CommandSlots flashReadSlots(std::int32_t address)
{
    CommandSlots c;
    c.command = kCmdReadFlash;
    splitWord(address, c.slot[1], c.slot[2]);
    return c;
}

CommandSlots flashWriteSlots(std::int32_t address, std::int32_t value)
{
    CommandSlots c;
    c.command = kCmdWriteFlash;
    splitWord(address, c.slot[1], c.slot[2]);
    splitWord(value, c.slot[3], c.slot[4]);
    return c;
}

CommandSlots calDelayPsSlots()
{
    return {kCmdCalDelayPs, {}, 5};
}

} // namespace kamre
