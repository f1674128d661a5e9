// The device link the link targets share: the test host's virtual clock and a scripted transport
// with no instrument behind it, begun afresh for each input.
#pragma once

#include "FuzzTransport.h"
#include "TestHost.h"
#include "device/DeviceLink.h"

namespace kamre::fuzz {

class FuzzLink {
public:
    static FuzzLink& instance()
    {
        static FuzzLink rig;
        return rig;
    }
    // A fresh link state with a device opened (or none), no messages shown yet.
    void begin(bool opened = true)
    {
        state = LinkState{};
        state.deviceFound = opened;
        state.deviceHandle = opened ? static_cast<DeviceHandle>(&s_device) : nullptr;
        host.clearMessages();
    }

    test::TestHost host;
    FuzzTransport transport{host};
    LinkState state;
    DeviceLink link{transport, host, state};

private:
    FuzzLink() = default;
    static inline int s_device = 0; // stands for the opened device
};

} // namespace kamre::fuzz
