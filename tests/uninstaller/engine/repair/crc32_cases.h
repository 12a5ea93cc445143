// Data and cuts for the CRC-32 tests: repeatable random bytes, and the ways a file's bytes
// can reach the running CRC (whole, in 16 KB pieces, in pieces of any size, from any start).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/repair/core/crc32.h"
#include "split_mix_random.h"

namespace dellwyn::crc32_cases {

inline std::vector<unsigned char> RandomBytes(std::size_t count, std::uint64_t seed) {
  SplitMixRandom random(seed);
  std::vector<unsigned char> bytes(count);
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random.Next() >> 56);
  return bytes;
}

// Both ways of adding bytes, to run every case through each. (On a processor without the
// carry-less multiplication both are the tables.)
constexpr Crc32Method kMethods[] = {Crc32Method::kFastest, Crc32Method::kTables};

inline const char* MethodName(Crc32Method method) {
  return method == Crc32Method::kTables ? "tables" : "fastest";
}

// The CRC of `length` bytes at `data` added in pieces whose sizes `nextPiece` chooses.
template <typename NextPiece>
std::uint32_t InPieces(const unsigned char* data, std::size_t length, NextPiece nextPiece,
                       Crc32Method method = Crc32Method::kFastest) {
  Crc32 crc(method);
  std::size_t done = 0;
  while (done < length) {
    std::size_t piece = nextPiece();
    if (piece > length - done) piece = length - done;
    crc.Update(data + done, piece);
    done += piece;
  }
  return crc.Value();
}

// One random case: a length from 0 to 100,000, a start anywhere in the first 16 bytes, and
// a piece size (0 is a random size for every piece).
struct RandomCase {
  std::size_t start = 0;
  std::size_t length = 0;
  std::size_t pieceSize = 0;
};

inline RandomCase MakeRandomCase(SplitMixRandom& random) {
  RandomCase c;
  c.start = random.Below(16);
  // Short lengths are where the word and block edges of the table method lie.
  c.length = random.Below(4) == 0 ? random.Below(200) : random.Below(100001);
  const std::size_t pieces[] = {0, 1, 7, 64, 1000, kCrc32PieceSize, kCrc32PieceSize - 1, kCrc32PieceSize + 3};
  c.pieceSize = random.Pick(pieces);
  return c;
}

inline std::uint32_t CrcOfCase(const std::vector<unsigned char>& data, const RandomCase& c, SplitMixRandom& random,
                               Crc32Method method) {
  return InPieces(
      data.data() + c.start, c.length,
      [&] { return c.pieceSize != 0 ? c.pieceSize : random.Below(3 * kCrc32PieceSize) + 1; }, method);
}

}  // namespace dellwyn::crc32_cases
