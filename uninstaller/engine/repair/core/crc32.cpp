#include "engine/repair/core/crc32.h"

#include <type_traits>
#include <utility>

#include "engine/repair/core/crc32_carryless.h"

namespace dellwyn {
namespace {

// A table lookup per byte in one chain of dependent steps runs at about half the speed a
// processor can load tables. The data is therefore braided: it is taken as blocks of
// kLanes words, and lane j's word of every block is folded independently of the other
// lanes into the word of lane j in the next block. The lanes' chains run side by side, and
// the last block brings the lanes back into one register.
//
// A word is as wide as the machine's registers; its bytes are read in little-endian order
// whatever the machine, so the braid depends on no byte order.
using Word = std::conditional_t<sizeof(void*) >= 8, std::uint64_t, std::uint32_t>;
constexpr std::size_t kWordBytes = sizeof(Word);
constexpr std::size_t kLanes = 5;
constexpr std::size_t kBlockBytes = kLanes * kWordBytes;
constexpr std::uint32_t kPolynomial = 0xEDB88320u;

struct ByteTable {
  std::uint32_t entry[256];
};

// The register after one byte: entry[b] for register 0 and byte b.
constexpr ByteTable MakeByteTable() {
  ByteTable table{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ kPolynomial : crc >> 1;
    table.entry[byte] = crc;
  }
  return table;
}
constexpr ByteTable kByteTable = MakeByteTable();

constexpr std::uint32_t AddByte(std::uint32_t crc, unsigned char byte) {
  return (crc >> 8) ^ kByteTable.entry[(crc ^ byte) & 0xFFu];
}

// braid[k][v]: what byte value v at position k of a word adds to the register by the time
// the data has reached the same lane in the next block, kBlockBytes - k - 1 zero bytes later.
struct BraidTables {
  std::uint32_t braid[kWordBytes][256];
};

constexpr BraidTables MakeBraidTables() {
  BraidTables tables{};
  for (std::size_t k = 0; k < kWordBytes; ++k) {
    for (std::size_t value = 0; value < 256; ++value) {
      std::uint32_t crc = kByteTable.entry[value];
      for (std::size_t zero = 0; zero < kBlockBytes - k - 1; ++zero) crc = AddByte(crc, 0);
      tables.braid[k][value] = crc;
    }
  }
  return tables;
}
constexpr BraidTables kBraidTables = MakeBraidTables();

// Folds over index sequences rather than loops: the steps come out straight-line at -O2,
// and the loads of a word's bytes become one load where the machine allows it.
template <std::size_t... K>
inline Word LoadWord(const unsigned char* bytes, std::index_sequence<K...>) {
  return ((static_cast<Word>(bytes[K]) << (8 * K)) | ...);
}

inline Word LoadWord(const unsigned char* bytes) { return LoadWord(bytes, std::make_index_sequence<kWordBytes>()); }

template <std::size_t... K>
inline std::uint32_t CarryWord(Word word, std::index_sequence<K...>) {
  return (kBraidTables.braid[K][(word >> (8 * K)) & 0xFFu] ^ ...);
}

template <std::size_t... J>
inline void CarryBlock(const unsigned char* block, std::uint32_t (&carry)[kLanes], std::index_sequence<J...>) {
  const Word words[kLanes] = {(LoadWord(block + J * kWordBytes) ^ carry[J])...};
  ((carry[J] = CarryWord(words[J], std::make_index_sequence<kWordBytes>())), ...);
}

// The register after `count` whole blocks (at least two) from `crc`; `bytes` moves past them.
std::uint32_t AddBlocks(std::uint32_t crc, const unsigned char*& bytes, std::size_t count) {
  // The running register acts like bytes XORed into the first four of the data: it is the
  // first carry of lane 0.
  std::uint32_t carry[kLanes] = {crc};
  for (std::size_t b = 0; b + 1 < count; ++b) {
    CarryBlock(bytes, carry, std::make_index_sequence<kLanes>());
    bytes += kBlockBytes;
  }
  // The last block takes the lanes' carries and runs through one register.
  crc = 0;
  for (std::size_t j = 0; j < kLanes; ++j) {
    const Word word = LoadWord(bytes + j * kWordBytes) ^ carry[j];
    for (std::size_t k = 0; k < kWordBytes; ++k) crc = AddByte(crc, static_cast<unsigned char>(word >> (8 * k)));
  }
  bytes += kBlockBytes;
  return crc;
}

}  // namespace

Crc32::Crc32(Crc32Method method) {
  // Asked once: the answer does not change while the program runs.
  static const bool available = crc32_carryless::Available();
  carryless_ = method == Crc32Method::kFastest && available;
}

std::uint32_t Crc32::Update(const void* data, std::size_t length) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::uint32_t crc = running_;
  if (carryless_ && length >= crc32_carryless::kShortest) {
    const std::size_t folded = length - length % crc32_carryless::kMultiple;
    crc = crc32_carryless::Fold(crc, bytes, folded);
    bytes += folded;
    length -= folded;
  }
  if (length >= 2 * kBlockBytes) {
    const std::size_t blocks = length / kBlockBytes;
    crc = AddBlocks(crc, bytes, blocks);
    length -= blocks * kBlockBytes;
  }
  for (; length > 0; --length) crc = AddByte(crc, *bytes++);
  running_ = crc;
  return ~crc;
}

}  // namespace dellwyn
