// crcbench: how fast repair's CRC-32 runs over a file read in 16 KB pieces, beside zlib's
// crc32 over the same bytes in the same pieces. Prints figures for people; it judges nothing
// (but says so when the two disagree).
//
//   crcbench [MEGABYTES [RUNS]]     (default: 256 MB, the best of 5 runs)

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/repair/core/crc32.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
  double bestSeconds = 0;
  std::uint32_t crc = 0;
};

// Times one pass of `crcOf` over the data, keeping the best time.
template <typename CrcOf>
void TimeOnePass(const std::vector<unsigned char>& data, CrcOf crcOf, Timing& timing) {
  const Clock::time_point start = Clock::now();
  timing.crc = crcOf(data);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (timing.bestSeconds == 0 || seconds < timing.bestSeconds) timing.bestSeconds = seconds;
}

std::uint32_t OursInPieces(const std::vector<unsigned char>& data, dellwyn::Crc32Method method) {
  dellwyn::Crc32 crc(method);
  for (std::size_t at = 0; at < data.size(); at += dellwyn::kCrc32PieceSize) {
    crc.Update(data.data() + at, std::min(dellwyn::kCrc32PieceSize, data.size() - at));
  }
  return crc.Value();
}

std::uint32_t ZlibInPieces(const std::vector<unsigned char>& data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::size_t at = 0; at < data.size(); at += dellwyn::kCrc32PieceSize) {
    crc = crc32(crc, data.data() + at, static_cast<uInt>(std::min(dellwyn::kCrc32PieceSize, data.size() - at)));
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 256;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (megabytes <= 0 || runs <= 0) {
    std::fprintf(stderr, "usage: crcbench [MEGABYTES [RUNS]]\n");
    return 2;
  }
  // Bytes of no pattern (a linear congruential sequence), the same on every run.
  std::vector<unsigned char> data(static_cast<std::size_t>(megabytes) << 20);
  std::uint64_t state = 20261213;
  for (unsigned char& byte : data) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    byte = static_cast<unsigned char>(state >> 56);
  }

  // The runs take turns, so that a busy moment of a shared machine falls on both alike.
  Timing zlib;
  Timing ours;
  Timing tables;
  const auto fastest = [](const std::vector<unsigned char>& bytes) {
    return OursInPieces(bytes, dellwyn::Crc32Method::kFastest);
  };
  const auto byTables = [](const std::vector<unsigned char>& bytes) {
    return OursInPieces(bytes, dellwyn::Crc32Method::kTables);
  };
  for (int run = 0; run < runs; ++run) {
    TimeOnePass(data, ZlibInPieces, zlib);
    TimeOnePass(data, fastest, ours);
    TimeOnePass(data, byTables, tables);
  }
  const double total = static_cast<double>(megabytes);
  std::printf("CRC-32 over %ld MB in %zu-byte pieces, best of %d runs:\n", megabytes, dellwyn::kCrc32PieceSize, runs);
  std::printf("  Crc32 (as the repair runs it) %8.0f MB/s\n", total / ours.bestSeconds);
  std::printf("  Crc32 by tables only           %8.0f MB/s\n", total / tables.bestSeconds);
  std::printf("  zlib crc32                     %8.0f MB/s\n", total / zlib.bestSeconds);
  std::printf("  ratio %.2f (Crc32 / zlib), by tables only %.2f\n", zlib.bestSeconds / ours.bestSeconds,
              zlib.bestSeconds / tables.bestSeconds);
  if (ours.crc != zlib.crc || tables.crc != zlib.crc) {
    std::printf("  they disagree: %08x, %08x (tables) and %08x (zlib)\n", static_cast<unsigned>(ours.crc),
                static_cast<unsigned>(tables.crc), static_cast<unsigned>(zlib.crc));
    return 1;
  }
  return 0;
}
