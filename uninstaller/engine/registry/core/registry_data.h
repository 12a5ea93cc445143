// The log's registry data texts turned into the bytes a value holds, and the use counts of
// shared files read back from their values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/registry/core/registry_machine.h"

namespace dellwyn {

// The value type a log type number stands for (0 REG_SZ, 1 REG_EXPAND_SZ, 2 REG_MULTI_SZ,
// 3 REG_DWORD, 4 REG_BINARY); nothing for any other number.
std::optional<std::uint32_t> ValueTypeOfLogType(std::uint32_t logType);

// A decimal number as the log writes it: leading blanks, an optional sign, digits up to the
// first other character. Numbers beyond 32 bits stop at the nearest end of the range; from
// -2147483648 to 4294967295 every number keeps its 32-bit pattern, so a count written
// unsigned reads back the same.
std::uint32_t DecimalNumber(const std::string& text);

// Hexadecimal digit pairs, first digit high, in any letter case; every other character is
// skipped and a last single digit is dropped: "0A 1b,FF" gives 0A 1B FF, "ABC" gives AB.
std::string BinaryFromDigitPairs(const std::string& text);

// The bytes of a value of log type `logType` written from the log's data texts: the first
// text for strings (with its terminating zero), numbers (4 bytes, low byte first) and binary
// data; for a multi-string the texts up to the first empty one, each with its zero, and the
// zero that ends the list. Nothing for an unknown type.
std::optional<RegistryValue> ValueFromLogData(std::uint32_t logType, const std::vector<std::string>& texts);

// The use count a SharedDLLs value holds: decimal text in a REG_SZ value, a REG_DWORD, or a
// REG_BINARY of exactly four bytes; nothing for any other value.
std::optional<std::int32_t> SharedCount(const RegistryValue& value);

// The four bytes of a REG_DWORD value holding `number`.
RegistryValue DwordValue(std::uint32_t number);

}  // namespace dellwyn
