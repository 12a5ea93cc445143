// The CRC-32 that the installation log records for every file: IEEE 802.3, reflected
// (polynomial 0xEDB88320), start value with all bits set, result complemented. Repair
// computes it over a file read a piece at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dellwyn {

// Repair reads a file in pieces of this many bytes.
constexpr std::size_t kCrc32PieceSize = 16384;

// How the bytes are added: the fastest way this processor has (the carry-less
// multiplication where there is one), or by tables on any processor.
enum class Crc32Method { kFastest, kTables };

// The running CRC of one file. Pieces may have any length and start anywhere; the CRC of
// the pieces added one after another equals that of their bytes added at once.
class Crc32 {
 public:
  explicit Crc32(Crc32Method method = Crc32Method::kFastest);

  // Adds `length` bytes at `data` and returns the CRC of everything added since the reset.
  std::uint32_t Update(const void* data, std::size_t length);
  // The CRC of everything added since the reset (0 when nothing was added).
  std::uint32_t Value() const { return ~running_; }
  // Starts a new file.
  void Reset() { running_ = kStart; }

 private:
  static constexpr std::uint32_t kStart = 0xFFFFFFFFu;
  std::uint32_t running_ = kStart;  // the register, not yet complemented
  bool carryless_;                   // long runs of bytes go to the carry-less folding
};

}  // namespace dellwyn
