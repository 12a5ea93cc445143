#pragma once

#include <cstddef>
#include <cstdint>

// The installation log reader over arbitrary bytes: read as the log on two fake
// machines, and line by line at small capacities. Aborts, with a note on stderr, when the
// reader breaks one of the rules it must keep whatever the input; sanitizers report the rest.
// libFuzzer calls it directly; the replay driver calls it over seeds and their mutations.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
