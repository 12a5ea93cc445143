#pragma once

#include <cstddef>
#include <cstdint>

// The SYSTEM.INI rewrite over arbitrary bytes: the driver's name up to the first zero byte,
// SYSTEM.INI after it; aborts when a rule of the rewrite is broken. libFuzzer calls it
// directly; the replay driver over typical files and random ones.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
