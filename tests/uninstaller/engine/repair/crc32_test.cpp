// The running CRC-32 against its definition computed a bit at a time, in both trees.
#include "engine/repair/core/crc32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "crc32_cases.h"

namespace dellwyn {
namespace {

using crc32_cases::InPieces;
using crc32_cases::kMethods;
using crc32_cases::MethodName;
using crc32_cases::RandomBytes;

// The definition: reflected, polynomial 0xEDB88320, all bits set at the start, complemented.
std::uint32_t BitwiseCrc32(const unsigned char* data, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

std::uint32_t CrcOfText(const std::string& text) {
  Crc32 crc;
  return crc.Update(text.data(), text.size());
}

TEST(Crc32, GivesTheKnownValues) {
  const struct {
    const char* text;
    std::uint32_t crc;
  } cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"abc", 0x352441C2u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const auto& c : cases) EXPECT_EQ(c.crc, CrcOfText(c.text)) << '"' << c.text << '"';
}

// Short lengths hold the edges of both ways: the table method's words and blocks, and the
// carry-less folding's 64-byte start, its 16-byte steps and the bytes left after them.
TEST(Crc32, EqualsTheDefinitionForEveryShortLengthAndStart) {
  const std::vector<unsigned char> data = RandomBytes(400, 1);
  for (const Crc32Method method : kMethods) {
    for (std::size_t start = 0; start < 16; ++start) {
      for (std::size_t length = 0; start + length <= 360; ++length) {
        Crc32 crc(method);
        ASSERT_EQ(BitwiseCrc32(data.data() + start, length), crc.Update(data.data() + start, length))
            << MethodName(method) << ", start " << start << ", length " << length;
      }
    }
  }
}

TEST(Crc32, EqualsTheDefinitionOverRandomLengthsStartsAndPieces) {
  const std::vector<unsigned char> data = RandomBytes(100016, 2);
  for (const Crc32Method method : kMethods) {
    SplitMixRandom random(3);
    for (int i = 0; i < 150; ++i) {
      const crc32_cases::RandomCase c = crc32_cases::MakeRandomCase(random);
      ASSERT_EQ(BitwiseCrc32(data.data() + c.start, c.length), crc32_cases::CrcOfCase(data, c, random, method))
          << MethodName(method) << ", start " << c.start << ", length " << c.length << ", pieces of " << c.pieceSize;
    }
  }
}

TEST(Crc32, KeepsItsValueAcrossPiecesOfAFile) {
  // A file of three whole pieces and a bit, read as repair reads it.
  const std::vector<unsigned char> file = RandomBytes(3 * kCrc32PieceSize + 17, 4);
  const std::uint32_t whole = BitwiseCrc32(file.data(), file.size());
  Crc32 crc;
  std::uint32_t soFar = 0;
  for (std::size_t at = 0; at < file.size(); at += kCrc32PieceSize) {
    const std::size_t piece = std::min(kCrc32PieceSize, file.size() - at);
    soFar = crc.Update(file.data() + at, piece);
    EXPECT_EQ(BitwiseCrc32(file.data(), at + piece), soFar) << "after " << at + piece << " bytes";
    EXPECT_EQ(soFar, crc.Value());
  }
  EXPECT_EQ(whole, soFar);
  EXPECT_EQ(whole, InPieces(file.data(), file.size(), [] { return std::size_t{1}; }));
}

TEST(Crc32, ResetStartsANewFile) {
  Crc32 crc;
  EXPECT_EQ(0u, crc.Value());
  crc.Update("some other file", 15);
  crc.Reset();
  EXPECT_EQ(0u, crc.Value());
  EXPECT_EQ(0xCBF43926u, crc.Update("123456789", 9));
  crc.Reset();
  EXPECT_EQ(0xCBF43926u, crc.Update("123456789", 9));
}

TEST(Crc32, AnEmptyPieceChangesNothing) {
  Crc32 crc;
  crc.Update("1234", 4);
  crc.Update(nullptr, 0);
  EXPECT_EQ(0xCBF43926u, crc.Update("56789", 5));
}

}  // namespace
}  // namespace dellwyn
