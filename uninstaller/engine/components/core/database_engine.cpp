/*
 * Reads the engine's shared use count from the registry and lowers it by one. When this was the
 * last user, it deletes the engine's keys once the local server has stopped or the person chooses
 * to go on. The count may be stored as text or as four raw bytes, and both parse to a long long.
 * Machine access goes through DatabaseEngineMachine, and questions go through Questions.
 */
#include "engine/components/core/database_engine.h"

#include <limits>

namespace dellwyn {
namespace {

std::optional<long long> DecimalCount(const std::string& bytes) {
  // A string value ends at its first zero.
  const std::string text = bytes.substr(0, bytes.find('\0'));
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  // Empty text, or a sign with no digits after it, is no count: "+" and "" give none, while "-2"
  // gives -2.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++at;
  if (at == text.size()) return std::nullopt;
  long long count = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    // Refuses any digit that would push the value past the long long maximum, before multiplying.
    // "99999999999999999999" therefore gives none instead of wrapping.
    if (count > (std::numeric_limits<long long>::max() - (c - '0')) / 10) return std::nullopt;
    count = count * 10 + (c - '0');
  }
  return negative ? -count : count;
}

std::optional<long long> FourByteCount(const std::string& bytes) {
  if (bytes.size() != 4) return std::nullopt;
  unsigned long long count = 0;
  // Bytes are read from the last to the first, so 05 00 00 00 gives 5. Because they are read as
  // unsigned bytes into 64 bits, FF FF FF FF gives 4294967295, never a negative number.
  for (std::size_t i = 4; i-- > 0;) count = (count << 8) | static_cast<unsigned char>(bytes[i]);
  return static_cast<long long>(count);
}

// kIgnore when the server has stopped or the person chose to go on while it runs; else the
// answer that ends the waiting (kAbort or kLeaveInstalled).
ServerAnswer WaitForServerToStop(DatabaseEngineMachine& machine, Questions& question, bool silent) {
  while (machine.TopLevelWindowExists(kDatabaseServerWindowClass)) {
    // An engine in use is better left than broken under its users.
    if (silent) return ServerAnswer::kLeaveInstalled;
    const ServerAnswer answer = question.AskToStopServer();
    if (answer != ServerAnswer::kRetry) return answer;
  }
  return ServerAnswer::kIgnore;
}

}  // namespace

std::optional<long long> UseCountOf(const RegistryData& value) {
  switch (value.type) {
    case RegistryData::Type::kString:
      return DecimalCount(value.bytes);
    case RegistryData::Type::kDword:
    case RegistryData::Type::kBinary:
      return FourByteCount(value.bytes);
    case RegistryData::Type::kOther:
      break;
  }
  return std::nullopt;
}

int RemoveDatabaseEngine(DatabaseEngineMachine& machine, Questions& question, bool silent) {
  const std::optional<RegistryData> value = machine.ReadMachineValue(kDatabaseEngineKey, kUseCountValue);
  const std::optional<long long> count = value ? UseCountOf(*value) : std::nullopt;
  if (!count || *count < 1) return 0;
  if (*count > 1) {
    // A count of 3 is rewritten as the text "2", whatever type it was stored as.
    machine.WriteMachineString(kDatabaseEngineKey, kUseCountValue, std::to_string(*count - 1));
    return 0;
  }
  switch (WaitForServerToStop(machine, question, silent)) {
    case ServerAnswer::kAbort:
      return 1;
    case ServerAnswer::kLeaveInstalled:
      return 0;
    case ServerAnswer::kIgnore:
    case ServerAnswer::kRetry:
      break;
  }
  machine.DeleteMachineTree(kDatabaseEngineKey);
  machine.DeleteMachineTree(kDatabaseEngineLinksKey);
  // The parent's emptiness is checked only after both trees under it are deleted. Checked earlier,
  // it would never be found empty.
  if (machine.MachineKeyIsEmpty(kDatabaseEngineParentKey)) machine.DeleteMachineKey(kDatabaseEngineParentKey);
  return 0;
}

}  // namespace dellwyn
