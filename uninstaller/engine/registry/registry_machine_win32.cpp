/*
 * Implements RegistryMachine on the Win32 registry through its ANSI functions. Each call opens its
 * key through OpenKey only for that call, and the key is closed on return. Roots come from
 * RegistryRootKey, and a failed change leaves its error for GetLastError. SetValue, DeleteValue
 * and DeleteKey record the root they are asked to change, and FlushToDisk flushes just those
 * roots. Win32OpenedKey keeps one key open for many reads instead.
 */
#include "engine/registry/registry_machine_win32.h"

#include <windows.h>

#include "engine/registry/registry_key_win32.h"
#include "engine/registry/registry_roots_win32.h"
#include "engine/registry/value_names_win32.h"

namespace dellwyn {
namespace {

// The rights every key is opened with, and those a key created for writing gets.
constexpr REGSAM kOpenRights = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
// A key opened with create gets only these rights, enough to set values; without create it gets
// kOpenRights, which also let it be read and enumerated.
constexpr REGSAM kCreateRights = KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
// Key names are at most 255 characters.
constexpr DWORD kKeyNameSize = 256;

// A key below a log's root number, opened for reading and changing or created.
class OpenKey : public RegistryKey {
 public:
  // A root number RegistryRootKey does not know gives a null parent, so the key is left empty.
  OpenKey(std::uint32_t root, const std::string& path, bool create = false)
      : RegistryKey(RegistryRootKey(root), path, create ? kCreateRights : kOpenRights, create) {}
};

// The value of the open key; nothing when it has no such value.
std::optional<RegistryValue> QueryValue(HKEY key, const std::string& name) {
  RegistryValue value;
  DWORD type = 0;
  DWORD size = 0;
  // Asked first with no buffer, only for the type and the size.
  LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
  // The value may grow between the two questions: ask again while it does not fit.
  while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
    // After ERROR_MORE_DATA, `size` holds the size the value now needs; any other error ends the
    // loop with nothing.
    value.data.assign(size, '\0');
    result = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data.data()), &size);
    if (result == ERROR_SUCCESS) {
      // The value may also have shrunk, so the data is cut to the bytes written.
      value.data.resize(size);
      value.type = type;
      return value;
    }
  }
  return std::nullopt;
}

// Holds its key open for its whole life, so each read costs no opening of its own.
class Win32OpenedKey : public OpenedKey {
 public:
  Win32OpenedKey(std::uint32_t root, const std::string& path) : key_(root, path) {}
  explicit operator bool() const { return static_cast<bool>(key_); }
  std::optional<RegistryValue> ReadValue(const std::string& name) override { return QueryValue(key_.get(), name); }
  // Only the number of values is asked for; every other field of RegQueryInfoKeyW is left out.
  std::optional<std::uint32_t> ValueCount() override {
    DWORD count = 0;
    if (RegQueryInfoKeyW(key_.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return count;
  }
  std::optional<PlainValueNames> ReadPlainValueNames() override { return dellwyn::ReadPlainValueNames(key_.get()); }

 private:
  OpenKey key_;
};

// The registry's functions return their error instead of leaving it for GetLastError, where
// the action log looks for the reason of a failed change.
bool Succeeded(LONG result) {
  // Sets the error only on failure, so a success leaves the last error as it was.
  if (result != ERROR_SUCCESS) SetLastError(static_cast<DWORD>(result));
  return result == ERROR_SUCCESS;
}

}  // namespace

bool Win32RegistryMachine::SetValue(std::uint32_t root, const std::string& key, const std::string& name,
                                    const RegistryValue& value, bool createKey) {
  // Recorded before the key is opened, so a failed change still has its root flushed.
  changedRoots_.insert(root);
  const OpenKey open(root, key, createKey);
  return open && Succeeded(RegSetValueExA(open.get(), name.c_str(), 0, value.type,
                                          reinterpret_cast<const BYTE*>(value.data.data()),
                                          static_cast<DWORD>(value.data.size())));
}

std::optional<RegistryValue> Win32RegistryMachine::ReadValue(std::uint32_t root, const std::string& key,
                                                             const std::string& name) {
  const OpenKey open(root, key);
  if (!open) return std::nullopt;
  return QueryValue(open.get(), name);
}

std::unique_ptr<OpenedKey> Win32RegistryMachine::OpenForReading(std::uint32_t root, const std::string& key) {
  auto opened = std::make_unique<Win32OpenedKey>(root, key);
  // Nothing when the key cannot be opened, as the base contract asks.
  if (!*opened) return nullptr;
  return opened;
}

bool Win32RegistryMachine::DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) {
  changedRoots_.insert(root);
  const OpenKey open(root, key);
  return open && Succeeded(RegDeleteValueA(open.get(), name.c_str()));
}

bool Win32RegistryMachine::KeyExists(std::uint32_t root, const std::string& key) {
  // The key is opened with kOpenRights, so a key that exists but refuses these rights reads as
  // missing.
  return static_cast<bool>(OpenKey(root, key));
}

std::optional<KeyContents> Win32RegistryMachine::Contents(std::uint32_t root, const std::string& key) {
  const OpenKey open(root, key);
  DWORD subKeys = 0;
  DWORD values = 0;
  if (!open || RegQueryInfoKeyA(open.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Only whether there are any values or sub-keys is kept, not how many.
  return KeyContents{values > 0, subKeys > 0};
}

std::optional<std::string> Win32RegistryMachine::FirstSubKey(std::uint32_t root, const std::string& key) {
  const OpenKey open(root, key);
  if (!open) return std::nullopt;
  // 255 characters and the terminating zero; `length` comes back without the zero.
  char name[kKeyNameSize];
  DWORD length = kKeyNameSize;
  // Index 0 only: DeleteRegTree deletes the sub-key and asks again for the next first one.
  if (RegEnumKeyExA(open.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(name, length);
}

bool Win32RegistryMachine::DeleteKey(std::uint32_t root, const std::string& key) {
  changedRoots_.insert(root);
  const HKEY rootKey = RegistryRootKey(root);
  // The path is taken below the root itself. RegDeleteKeyA does not delete a key that still has
  // sub-keys, which is why trees go deepest first.
  return rootKey && Succeeded(RegDeleteKeyA(rootKey, key.c_str()));
}

void Win32RegistryMachine::FlushToDisk() {
  for (const std::uint32_t root : changedRoots_) {
    // A root number RegistryRootKey does not know is passed over.
    if (const HKEY rootKey = RegistryRootKey(root)) RegFlushKey(rootKey);
  }
}

}  // namespace dellwyn
