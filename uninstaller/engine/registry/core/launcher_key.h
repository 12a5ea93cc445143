// The launcher's registry key: what must exist for an installed application to be intact,
// and how to start it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dellwyn {

// The launcher key of a log (under HKEY_LOCAL_MACHINE): its path in long form, every
// backslash written as "/".
std::string LauncherKeyPath(const std::string& logPathLongForm);

// The sub-key that names the application started for icon `iconNumber`.
std::string LauncherIconKey(int iconNumber);

// A string value's name in the launcher key: a registry root number, a backslash, a key path,
// two backslashes and a value name (empty: only the key must exist).
struct RequiredRegistryEntry {
  std::uint32_t root = 0;
  std::string keyPath;
  std::optional<std::string> valueName;  // none: the key alone is required
};

// Reads such a name; none when it does not begin with a root number and a backslash. A name
// without the two backslashes requires the key alone.
std::optional<RequiredRegistryEntry> ParseRequiredRegistryEntry(const std::string& valueName);

// The show command an application is started with: the decimal "ShowWindow" text (normal,
// 1, when the text holds no number).
int ShowCommandFromText(const std::string& text);

}  // namespace dellwyn
