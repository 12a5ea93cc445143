#pragma once

#include <cstddef>
#include <cstdint>

// The reading of a file's stamp, and what repair makes of it, over arbitrary stamp texts;
// aborts when a rule they must keep whatever the text is broken. libFuzzer calls it
// directly; the replay driver over typical and random stamps.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
