/*
 * Converts the log's type numbers and data texts into registry value bytes, and reads use counts
 * back from values. ValueFromLogData first maps the type number, then parses the first text as
 * decimal, as hex digit pairs or as a zero-ended string, or joins the texts into a multi-string.
 * SharedCount undoes the number encodings. DwordValue and LittleEndian share the low-byte-first
 * order, so a count written by one reads back through the other.
 */
#include "engine/registry/core/registry_data.h"

#include <cstddef>
#include <limits>

namespace dellwyn {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The caller must pass at least four bytes. Byte 3 is shifted in first, so 01 00 00 00 gives 1.
std::uint32_t LittleEndian(const std::string& bytes) {
  std::uint32_t number = 0;
  for (std::size_t i = 4; i-- > 0;) number = (number << 8) | static_cast<unsigned char>(bytes[i]);
  return number;
}

std::string WithZero(const std::string& text) { return text + '\0'; }

}  // namespace

std::optional<std::uint32_t> ValueTypeOfLogType(std::uint32_t logType) {
  static const std::uint32_t kTypes[] = {kValueString, kValueExpandString, kValueMultiString, kValueDword,
                                         kValueBinary};
  // Type numbers 5 and above fall past the table and have no value type.
  if (logType >= sizeof kTypes / sizeof kTypes[0]) return std::nullopt;
  return kTypes[logType];
}

std::uint32_t DecimalNumber(const std::string& text) {
  // The range runs from the int32 minimum to the uint32 maximum, so signed and unsigned counts
  // both fit. "-1" and "4294967295" both give 0xFFFFFFFF.
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHighest = std::numeric_limits<std::uint32_t>::max();
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // Past the range the digits no longer matter; stopping the sum keeps it from overflowing.
    if (magnitude <= kHighest) magnitude = magnitude * 10 + (text[at] - '0');
  }
  std::int64_t number = negative ? -magnitude : magnitude;
  // Out-of-range numbers clamp to the nearest end: "-99999999999" gives 0x80000000 and
  // "99999999999" gives 0xFFFFFFFF.
  if (number < kLowest) number = kLowest;
  if (number > kHighest) number = kHighest;
  return static_cast<std::uint32_t>(number);
}

std::string BinaryFromDigitPairs(const std::string& text) {
  std::string bytes;
  // Holds the first digit of a pair that is still waiting for its second; -1 when no digit is
  // pending.
  int high = -1;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      bytes += static_cast<char>(high * 16 + digit);
      high = -1;
    }
  }
  return bytes;
}

std::optional<RegistryValue> ValueFromLogData(std::uint32_t logType, const std::vector<std::string>& texts) {
  const std::optional<std::uint32_t> type = ValueTypeOfLogType(logType);
  if (!type) return std::nullopt;
  // When there are no texts, the first text reads as empty: the result is a dword of 0, empty
  // binary data, or a string of one zero byte.
  const std::string first = texts.empty() ? std::string() : texts.front();
  switch (*type) {
    case kValueDword:
      return DwordValue(DecimalNumber(first));
    case kValueBinary:
      return RegistryValue{kValueBinary, BinaryFromDigitPairs(first)};
    case kValueMultiString: {
      // The list keeps its closing zero: a REG_MULTI_SZ without it is malformed for readers
      // that expect two zeros at the end.
      std::string data;
      for (const std::string& text : texts) {
        // Joining stops at the first empty text, because an empty string inside a multi-string
        // reads as the list's end. For example, {"a","","b"} gives "a\0\0".
        if (text.empty()) break;
        data += WithZero(text);
      }
      return RegistryValue{kValueMultiString, WithZero(data)};
    }
    default:
      return RegistryValue{*type, WithZero(first)};
  }
}

std::optional<std::int32_t> SharedCount(const RegistryValue& value) {
  switch (value.type) {
    case kValueString:
      // Only the text before the first zero is parsed. The resulting uint32 pattern is then read
      // as signed, so "4294967295" gives -1.
      return static_cast<std::int32_t>(DecimalNumber(value.data.substr(0, value.data.find('\0'))));
    case kValueDword:
    case kValueBinary:
      // A DWORD or binary value whose data is not exactly four bytes holds no count.
      if (value.data.size() != 4) return std::nullopt;
      return static_cast<std::int32_t>(LittleEndian(value.data));
    default:
      return std::nullopt;
  }
}

RegistryValue DwordValue(std::uint32_t number) {
  std::string bytes(4, '\0');
  // Bytes are stored low byte first, so 1 gives 01 00 00 00, the order LittleEndian reads back.
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
  return RegistryValue{kValueDword, bytes};
}

}  // namespace dellwyn
