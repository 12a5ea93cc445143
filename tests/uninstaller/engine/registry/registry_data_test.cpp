// The registry data texts of the log turned into value bytes, and shared-file counts read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/registry/core/registry_data.h"

namespace dellwyn {
namespace {

using namespace std::string_literals;

// One log record: its type number, its data texts, and the value the log should turn into. The
// cases below show the mapping: 0 is a string, 1 an expandable string, 2 a multi-string, 3 a DWORD
// and 4 binary.
struct LogDataCase {
  std::uint32_t logType;
  std::vector<std::string> texts;
  RegistryValue expected;
};

TEST(ValueFromLogData, EveryLogTypeGivesItsValueTypeAndBytes) {
  // Worked cases. "258" is 0x102, stored low byte first as 02 01 00 00. "-1" and "4294967295" both
  // give four FF bytes. "x" reads as 0. The multi-string ends at the first empty text, so "after
  // the end" is dropped. No texts at all gives a lone NUL for both the string and the
  // multi-string. "ABC" keeps only the full pair AB.
  const LogDataCase cases[] = {
      {0, {"C:\\APP"}, {kValueString, "C:\\APP\0"s}},
      {0, {}, {kValueString, "\0"s}},
      {1, {"%windir%\\x"}, {kValueExpandString, "%windir%\\x\0"s}},
      {2, {"one", "two"}, {kValueMultiString, "one\0two\0\0"s}},
      {2, {"one", "", "after the end"}, {kValueMultiString, "one\0\0"s}},
      {2, {}, {kValueMultiString, "\0"s}},
      {3, {"258"}, {kValueDword, "\x02\x01\0\0"s}},
      {3, {"-1"}, {kValueDword, "\xff\xff\xff\xff"s}},
      {3, {"4294967295"}, {kValueDword, "\xff\xff\xff\xff"s}},
      {3, {"x"}, {kValueDword, "\0\0\0\0"s}},
      {4, {"0A 1b,FF"}, {kValueBinary, "\x0a\x1b\xff"s}},
      {4, {"ABC"}, {kValueBinary, "\xab"s}},
  };
  for (const LogDataCase& c : cases) {
    // The cases share one test, so the trace names the type and first text of whichever case
    // fails.
    SCOPED_TRACE("type " + std::to_string(c.logType) + " first text " + (c.texts.empty() ? "none" : c.texts[0]));
    const std::optional<RegistryValue> value = ValueFromLogData(c.logType, c.texts);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(c.expected.type, value->type);
    EXPECT_EQ(c.expected.data, value->data);
  }
}

// Only types 0 to 4 give a value; 5 and the largest 32-bit number give nothing.
TEST(ValueFromLogData, AnUnknownTypeGivesNoValue) {
  EXPECT_FALSE(ValueFromLogData(5, {"1"}).has_value());
  EXPECT_FALSE(ValueFromLogData(0xFFFFFFFF, {"1"}).has_value());
}

// Any character that is not a hex digit is skipped without breaking a pair. In "g0h1", g and h
// drop out and 0 and 1 pair into 0x01. In "0-1-2-3" the digits pair as 01 and 23. A last lone
// digit, as in "a", is dropped, and bytes with the high bit set are skipped too.
TEST(BinaryFromDigitPairs, TakesDigitPairsAndSkipsEverythingElse) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"0A 1b,FF", "\x0a\x1b\xff"s},
      {"ABC", "\xab"s},
      {"a", ""},
      {"g0h1", "\x01"s},
      {"00 00", "\0\0"s},
      {"0-1-2-3", "\x01\x23"s},
      {"\xff\x80 7f", "\x7f"s},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(bytes, BinaryFromDigitPairs(text)) << text;
}

// Leading blanks and one sign are read. Reading stops at the first non-digit, so "- 5" is 0. A
// negative number wraps as a 32-bit value: -2 is 0xFFFFFFFE. Positive text past 32 bits clamps to
// 0xFFFFFFFF, and negative text past the 32-bit minimum clamps to 0x80000000.
TEST(DecimalNumber, ReadsAsTheLogWritesNumbers) {
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"0", 0},
      {"3", 3},
      {"  \t42", 42},
      {"+7", 7},
      {"-2", 0xFFFFFFFE},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"2147483648", 0x80000000},
      {"4294967295", 0xFFFFFFFF},
      {"4294967296", 0xFFFFFFFF},
      {"99999999999999999999999999", 0xFFFFFFFF},
      {"-2147483648", 0x80000000},
      {"-2147483649", 0x80000000},
      {"-99999999999999999999999999", 0x80000000},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(number, DecimalNumber(text)) << text;
}

// A string count is read as decimal up to its first NUL ("12\0 99" gives 12), and text without
// digits gives 0. DWORD and binary data need exactly four bytes; four FF bytes read as -1.
// Expandable and multi-strings give no count.
TEST(SharedCount, ComesFromTextDwordOrFourBinaryBytes) {
  const std::pair<RegistryValue, std::optional<std::int32_t>> cases[] = {
      {{kValueString, "3\0"s}, 3},
      {{kValueString, "3"s}, 3},
      {{kValueString, "12\0 99"s}, 12},
      {{kValueString, "none\0"s}, 0},
      {{kValueDword, "\x05\0\0\0"s}, 5},
      {{kValueDword, "\xff\xff\xff\xff"s}, -1},
      {{kValueDword, "\x05\0"s}, std::nullopt},
      {{kValueBinary, "\x02\x01\0\0"s}, 258},
      {{kValueBinary, "\x02\x01\0"s}, std::nullopt},
      {{kValueBinary, "\x02\x01\0\0\0"s}, std::nullopt},
      {{kValueExpandString, "3\0"s}, std::nullopt},
      {{kValueMultiString, "3\0\0"s}, std::nullopt},
  };
  for (const auto& [value, count] : cases) {
    EXPECT_EQ(count, SharedCount(value)) << "type " << value.type << " size " << value.data.size();
  }
}

// 0x01020304 is stored as the bytes 04 03 02 01.
TEST(DwordValue, IsFourBytesLowFirst) {
  EXPECT_EQ((RegistryValue{kValueDword, "\x04\x03\x02\x01"s}), DwordValue(0x01020304));
}

}  // namespace
}  // namespace dellwyn
