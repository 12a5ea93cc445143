// The running CRC-32 against zlib's crc32 (host tree only: the programs do not use zlib).
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/repair/core/crc32.h"
#include "crc32_cases.h"

namespace dellwyn {
namespace {

// Seeds zlib with crc32(0, Z_NULL, 0), its starting value, and then takes the whole range in one
// call, so the reference never works in pieces.
std::uint32_t ZlibCrc32(const unsigned char* data, std::size_t length) {
  return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(length)));
}

// The first check pins zlib itself to the standard check value, so a failure on the second line
// points at Crc32 rather than at the reference.
TEST(Crc32AgainstZlib, GivesTheCheckValue) {
  const unsigned char check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(0xCBF43926u, ZlibCrc32(check, sizeof check));
  Crc32 crc;
  EXPECT_EQ(ZlibCrc32(check, sizeof check), crc.Update(check, sizeof check));
}

// Each method gets its own generator seeded with 6, so a failing case can be replayed. ASSERT
// stops at the first mismatch instead of reporting thousands.
TEST(Crc32AgainstZlib, AgreesOverRandomLengthsStartsAndPieces) {
  const std::vector<unsigned char> data = crc32_cases::RandomBytes(100016, 5);
  for (const Crc32Method method : crc32_cases::kMethods) {
    SplitMixRandom random(6);
    for (int i = 0; i < 2000; ++i) {
      const crc32_cases::RandomCase c = crc32_cases::MakeRandomCase(random);
      ASSERT_EQ(ZlibCrc32(data.data() + c.start, c.length), crc32_cases::CrcOfCase(data, c, random, method))
          << crc32_cases::MethodName(method) << ", start " << c.start << ", length " << c.length << ", pieces of "
          << c.pieceSize;
    }
  }
}

// Every length from each start 0 to 15, up to 1100 bytes in all, reaches well past the 360 bytes
// of the short-length test against the bitwise definition.
TEST(Crc32AgainstZlib, AgreesOnEveryLengthUpToAFewBlocksFromEveryStart) {
  const std::vector<unsigned char> data = crc32_cases::RandomBytes(1100, 7);
  for (const Crc32Method method : crc32_cases::kMethods) {
    for (std::size_t start = 0; start < 16; ++start) {
      for (std::size_t length = 0; start + length <= 1100; ++length) {
        Crc32 crc(method);
        ASSERT_EQ(ZlibCrc32(data.data() + start, length), crc.Update(data.data() + start, length))
            << crc32_cases::MethodName(method) << ", start " << start << ", length " << length;
      }
    }
  }
}

}  // namespace
}  // namespace dellwyn
