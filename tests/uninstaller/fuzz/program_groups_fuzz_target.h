#pragma once

#include <cstddef>
#include <cstdint>

// The icon removal over arbitrary program-manager replies; aborts when a rule it must keep
// whatever the replies is broken. The input is split at each byte 0x1E into the icon's
// command, group and name, the "GROUPS" reply, and the replies to the group requests in
// order; a reply of the single byte 0x1F is no data. libFuzzer calls it directly; the replay
// driver over typical and random inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
