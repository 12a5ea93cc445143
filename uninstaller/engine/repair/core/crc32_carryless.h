// The CRC-32 register folded forward with the processor's carry-less multiplication (x86
// PCLMULQDQ), where there is one: several times faster than any table method, so that the
// checksum of a file costs little beside reading it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dellwyn::crc32_carryless {

// Whether this processor (and build) has the instructions the folding needs.
bool Available();

// The register after the first `length` bytes at `bytes`, from register `crc` (not
// complemented); `length` is a multiple of 16 and at least 64. Only when Available().
std::uint32_t Fold(std::uint32_t crc, const unsigned char* bytes, std::size_t length);

// The shortest run of bytes Fold takes, and the multiple its length must be.
constexpr std::size_t kShortest = 64;
constexpr std::size_t kMultiple = 16;

}  // namespace dellwyn::crc32_carryless
