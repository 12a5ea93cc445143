#pragma once

#include <cstddef>
#include <cstdint>

// The uninstaller's command line over arbitrary bytes; aborts when a rule of the parse is
// broken. libFuzzer calls it directly; the replay driver over seeds and random lines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
