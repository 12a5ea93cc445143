/*
 * Gives each test process its own key under HKEY_CURRENT_USER, and a registry machine that lets
 * the Win32 machine act only inside it. SetValue, ReadValue, DeleteValue, FirstSubKey and
 * DeleteKey go through Confine. Confine moves the local-machine SharedDLLs key onto
 * SharedDllsKey() and passes current-user keys at or below the scratch path. It notes anything
 * else in refused() and fails the call. KeyExists and Contents only redirect SharedDLLs and
 * otherwise ask the real registry. The Real* helpers reach the registry directly, to set up values
 * and look at them.
 */
#include "scratch_registry_win32.h"

#include <shlwapi.h>

#include <gtest/gtest.h>

#include "log/core/install_log.h"
#include "engine/registry/core/shared_files.h"

namespace dellwyn::testing {
namespace {

constexpr char kTestsKey[] = "Software\\Dellwyn Tests";

// Folds only a to z to capitals, so key comparisons ignore ASCII case and leave other bytes alone.
std::string Folded(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

}  // namespace

ScratchKey::ScratchKey() : path_(std::string(kTestsKey) + "\\Registry " + std::to_string(GetCurrentProcessId())) {
  // Removes a key left behind by an earlier process with the same id, so each test starts empty.
  SHDeleteKeyA(HKEY_CURRENT_USER, path_.c_str());
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot create " << path_;
    return;
  }
  RegCloseKey(key);
}

ScratchKey::~ScratchKey() {
  SHDeleteKeyA(HKEY_CURRENT_USER, path_.c_str());
  // The tests' common key goes with the last test that used it.
  RegDeleteKeyA(HKEY_CURRENT_USER, kTestsKey);
}

bool ScratchRegistryMachine::RedirectSharedDlls(std::uint32_t& root, std::string& key) const {
  // The root must be the local machine and the key must match in any case, such as a lowercase
  // "software\..." spelling.
  if (root != kLocalMachine || Folded(key) != Folded(kSharedDllsKey)) return false;
  root = kCurrentUser;
  key = SharedDllsKey();
  return true;
}

bool ScratchRegistryMachine::Confine(std::uint32_t& root, std::string& key) {
  if (RedirectSharedDlls(root, key)) return true;
  const std::string prefix = Folded(scratch_.path());
  const std::string folded = Folded(key);
  // Comparing against prefix plus a backslash keeps "...\Registry 12" from passing "...\Registry
  // 123\X".
  if (root == kCurrentUser && (folded == prefix || folded.compare(0, prefix.size() + 1, prefix + "\\") == 0)) {
    return true;
  }
  // Noted as "<root number> <key>", with the key as the caller gave it.
  refused_.push_back(std::to_string(root) + " " + key);
  return false;
}

bool ScratchRegistryMachine::SetValue(std::uint32_t root, const std::string& key, const std::string& name,
                                      const RegistryValue& value, bool createKey) {
  std::string confined = key;
  // A refused key never reaches the real registry, because && stops at Confine's false.
  return Confine(root, confined) && registry_.SetValue(root, confined, name, value, createKey);
}

std::optional<RegistryValue> ScratchRegistryMachine::ReadValue(std::uint32_t root, const std::string& key,
                                                               const std::string& name) {
  std::string confined = key;
  if (!Confine(root, confined)) return std::nullopt;
  return registry_.ReadValue(root, confined, name);
}

bool ScratchRegistryMachine::DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) {
  std::string confined = key;
  return Confine(root, confined) && registry_.DeleteValue(root, confined, name);
}

// Asking is harmless: keys above the scratch key are answered by the real registry, but the
// SharedDLLs key is its stand-in's (the real one need not exist in a fresh prefix).
bool ScratchRegistryMachine::KeyExists(std::uint32_t root, const std::string& key) {
  std::string asked = key;
  // The result is ignored: any key that is not SharedDLLs is asked as given.
  RedirectSharedDlls(root, asked);
  return registry_.KeyExists(root, asked);
}

std::optional<KeyContents> ScratchRegistryMachine::Contents(std::uint32_t root, const std::string& key) {
  std::string asked = key;
  RedirectSharedDlls(root, asked);
  return registry_.Contents(root, asked);
}

std::optional<std::string> ScratchRegistryMachine::FirstSubKey(std::uint32_t root, const std::string& key) {
  std::string confined = key;
  if (!Confine(root, confined)) return std::nullopt;
  return registry_.FirstSubKey(root, confined);
}

bool ScratchRegistryMachine::DeleteKey(std::uint32_t root, const std::string& key) {
  std::string confined = key;
  return Confine(root, confined) && registry_.DeleteKey(root, confined);
}

RegistryValue ReadRealValue(HKEY root, const std::string& key, const std::string& name) {
  HKEY open;
  // A missing key reads the same as a missing value: type 0 with "missing".
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &open) != ERROR_SUCCESS) return {0, "missing"};
  DWORD type = 0;
  DWORD size = 0;
  RegistryValue value{0, "missing"};
  // The first query, without a buffer, only learns the type and size; the second fills a buffer of
  // that size.
  if (RegQueryValueExA(open, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    if (RegQueryValueExA(open, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      // Trimmed to the size the second query reports.
      data.resize(size);
      value = RegistryValue{type, data};
    }
  }
  RegCloseKey(open);
  return value;
}

bool RealKeyExists(HKEY root, const std::string& key) {
  HKEY open;
  // Opening with KEY_QUERY_VALUE is the only test; the handle is closed at once.
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &open) != ERROR_SUCCESS) return false;
  RegCloseKey(open);
  return true;
}

void MakeRealValue(HKEY root, const std::string& key, const std::string& name, DWORD type, const std::string& data) {
  HKEY open;
  // ASSERT_EQ returns from the function on failure, before any handle needs closing.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &open, nullptr));
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(open, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                          static_cast<DWORD>(data.size())));
  RegCloseKey(open);
}

}  // namespace dellwyn::testing
