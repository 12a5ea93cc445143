/*
 * Builds the launcher key's path and its icon sub-key names. It also parses the value names stored
 * under the key into root, key and value, and turns the stored show-command text into a number.
 */
#include "engine/registry/core/launcher_key.h"

#include <cstdlib>

namespace dellwyn {
namespace {

const char kRepairKeyPrefix[] = "Software\\Marlet Solutions\\Marlet Installation System\\Repair\\";

// The show command of a normal window.
constexpr int kShowNormal = 1;

}  // namespace

// For example, "C:\App\install.log" becomes the prefix followed by "C:/App/install.log". The
// slashes keep the whole log path as one key name instead of a chain of sub-keys.
std::string LauncherKeyPath(const std::string& logPathLongForm) {
  std::string name = logPathLongForm;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return kRepairKeyPrefix + name;
}

std::string LauncherIconKey(int iconNumber) { return "Icons\\" + std::to_string(iconNumber); }

std::optional<RequiredRegistryEntry> ParseRequiredRegistryEntry(const std::string& valueName) {
  std::size_t at = 0;
  std::uint32_t root = 0;
  for (; at < valueName.size() && valueName[at] >= '0' && valueName[at] <= '9'; ++at) {
    // This test runs before each multiply and keeps root at or below 1000 there. The sum therefore
    // stays under 10010 and cannot overflow, however many digits follow.
    if (root > 1000) return std::nullopt;  // no root has such a number
    root = root * 10 + static_cast<std::uint32_t>(valueName[at] - '0');
  }
  // Rejects a name with no leading digits, with digits only, or with digits followed by anything
  // but a backslash. For example, "2\Software\App\\Path" gives root 2, key "Software\App" and
  // value "Path".
  if (at == 0 || at >= valueName.size() || valueName[at] != '\\') return std::nullopt;
  RequiredRegistryEntry entry;
  entry.root = root;
  const std::string rest = valueName.substr(at + 1);
  const std::size_t separator = rest.find("\\\\");
  if (separator == std::string::npos) {
    entry.keyPath = rest;
    return entry;
  }
  entry.keyPath = rest.substr(0, separator);
  const std::string name = rest.substr(separator + 2);
  // A name ending in the double backslash, like "2\Key\\", has an empty value name, so only the
  // key is required.
  if (!name.empty()) entry.valueName = name;
  return entry;
}

int ShowCommandFromText(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Text with no digits, a negative number or one above 0xFFFF falls back to the normal window.
  // Characters after the digits are ignored, so "3x" gives 3.
  if (end == text.c_str() || value < 0 || value > 0xFFFF) return kShowNormal;
  return static_cast<int>(value);
}

}  // namespace dellwyn
