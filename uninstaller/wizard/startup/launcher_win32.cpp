/*
 * Checks, before the installed application starts, that every entry its launcher key lists still
 * exists. Values of type REG_SZ name registry entries and values of type REG_DWORD name files;
 * values of other types are not checked. When something is missing the user is asked about a
 * repair. Yes turns the run into an automatic, confirm-only repair and hands the open key to the
 * caller. Cancel empties the key, so later starts skip the check, and the application is launched.
 * No launches it as it is. Launching reads the icon's subkey and starts its Path with
 * ShellExecuteA.
 */
#include "wizard/startup/launcher_win32.h"

#include <shellapi.h>

#include <vector>

#include "engine/registry/core/launcher_key.h"
#include "text/message_ids.h"
#include "engine/system/path_helpers_win32.h"
#include "engine/registry/registry_key_win32.h"
#include "engine/registry/registry_roots_win32.h"
#include "engine/registry/registry_text_win32.h"

namespace dellwyn {
namespace {

struct LauncherValue {
  std::string name;
  DWORD type = 0;
};

// Every value of the key, names read whole however long they are.
std::vector<LauncherValue> ValuesOf(HKEY key) {
  std::vector<LauncherValue> values;
  DWORD count = 0;
  DWORD longestName = 0;
  // The count and the longest name's length (without its terminator) are read once. If this fails,
  // the list is empty.
  if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS) {
    return values;
  }
  // One more for the terminating null.
  std::vector<char> name(longestName + 1);
  for (DWORD index = 0;; ++index) {
    // Reset on every call, because RegEnumValueA overwrites it with the length of the name it
    // read.
    DWORD length = static_cast<DWORD>(name.size());
    DWORD type = 0;
    const LONG result = RegEnumValueA(key, index, name.data(), &length, nullptr, &type, nullptr, nullptr);
    if (result == ERROR_MORE_DATA) {
      // Grown since it was asked: ask again with room to spare.
      name.resize(name.size() * 2);
      // The loop's ++index brings this back to the same index, so the value is read again with the
      // larger buffer.
      --index;
      continue;
    }
    // ERROR_NO_MORE_ITEMS ends the loop, and so does any other failure. The list then holds the
    // values read up to that point.
    if (result != ERROR_SUCCESS) break;
    values.push_back({std::string(name.data(), length), type});
  }
  return values;
}

bool KeyExists(HKEY root, const std::string& path) { return static_cast<bool>(RegistryKey(root, path, KEY_READ)); }

bool ValueExists(HKEY root, const std::string& path, const std::string& valueName) {
  const RegistryKey key(root, path, KEY_QUERY_VALUE);
  return key && RegQueryValueExA(key.get(), valueName.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// A registry entry the installation needs. A name that names no registry root cannot exist.
bool RegistryEntryPresent(const std::string& name) {
  const std::optional<RequiredRegistryEntry> entry = ParseRequiredRegistryEntry(name);
  // An unparsable name and a root that RegistryRootKey does not resolve both end in false.
  const HKEY root = entry ? RegistryRootKey(entry->root) : nullptr;
  if (!root) return false;
  if (!entry->valueName) return KeyExists(root, entry->keyPath);
  return ValueExists(root, entry->keyPath, *entry->valueName);
}

bool InstallationIntact(HKEY key) {
  for (const LauncherValue& value : ValuesOf(key)) {
    if (value.type == REG_SZ && !RegistryEntryPresent(value.name)) return false;
    if (value.type == REG_DWORD && !FileExists(value.name)) return false;
  }
  return true;
}

// Empties the launcher key, so that the application is no longer checked.
void ForgetChecks(const std::string& keyPath) {
  const RegistryKey key(HKEY_LOCAL_MACHINE, keyPath, KEY_QUERY_VALUE | KEY_SET_VALUE);
  if (!key) return;
  // All names are read before any is deleted, so the deletions cannot shift the enumeration's
  // indexes. A failed deletion is ignored.
  for (const LauncherValue& value : ValuesOf(key.get())) RegDeleteValueA(key.get(), value.name.c_str());
}

void ShowLastError(const std::string& caption) {
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 GetLastError(), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
                 nullptr);
  // If FormatMessageA gives no text, the box shows an empty message under the caption.
  MessageBoxA(nullptr, text ? text : "", caption.c_str(), MB_OK);
  if (text) LocalFree(text);
}

}  // namespace

LauncherOutcome CheckLauncher(const std::string& logPath, const SettingsFile& settings, RunSwitches& switches,
                              HKEY& launcherKey) {
  // Cleared first, so every outcome but Repair leaves it null.
  launcherKey = nullptr;
  // The key path is derived from the log path's long form, so a short and a long spelling of the
  // same log reach the same key.
  const std::string keyPath = LauncherKeyPath(NormalizedPath(logPath, kLongForm));
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return LauncherOutcome::NoLauncherKey;
  }
  if (!InstallationIntact(key)) {
    const int answer = MessageBoxA(nullptr, settings.MessageText(kDamagedApplicationText).c_str(),
                                   settings.MessageText(kPerformRepairTitle, 256).c_str(), MB_YESNOCANCEL);
    if (answer == IDYES) {
      // The user has just asked for the repair: it starts at once on the wizard's final page.
      switches.automaticRun = true;
      switches.confirmOnly = true;
      // This key is not closed here: the caller owns it from now on.
      launcherKey = key;
      return LauncherOutcome::Repair;
    }
    // IDNO and IDCANCEL both fall through to the launch; Cancel also empties the key first.
    if (answer == IDCANCEL) ForgetChecks(keyPath);
  }
  LaunchApplication(key, switches.launchIconNumber);
  RegCloseKey(key);
  return LauncherOutcome::Launched;
}

void LaunchApplication(HKEY launcherKey, int iconNumber) {
  const std::string iconKey = LauncherIconKey(iconNumber);
  // A null key or a missing icon subkey starts nothing and shows nothing.
  if (!launcherKey || !KeyExists(launcherKey, iconKey)) return;
  const auto read = [&](const char* name) {
    return RegistryString(launcherKey, iconKey.c_str(), name).value_or(std::string());
  };
  const std::string path = read("Path");
  const std::string arguments = read("Arguments");
  const std::string workingDir = read("WorkingDir");
  const int show = ShowCommandFromText(read("ShowWindow"));
  const HINSTANCE started = ShellExecuteA(nullptr, nullptr, path.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                                          workingDir.empty() ? nullptr : workingDir.c_str(), show);
  // ShellExecuteA returns a value greater than 32 on success, so anything up to 32 is a failure,
  // reported under the path as the caption.
  if (reinterpret_cast<INT_PTR>(started) <= 32) ShowLastError(path);
}

}  // namespace dellwyn
