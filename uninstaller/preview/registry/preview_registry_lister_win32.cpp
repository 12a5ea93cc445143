/*
 * Answers the preview's questions to the real registry by opening the key with only the access
 * each question needs. A key that cannot be opened gives nothing for a list and false for
 * MayChange.
 */
#include "preview/registry/preview_registry_lister_win32.h"

#include <windows.h>

#include "engine/registry/registry_key_win32.h"
#include "engine/registry/registry_roots_win32.h"

namespace dellwyn {
namespace {

// The longest names the registry gives: 255 characters for a key, 16,383 for a value.
constexpr DWORD kKeyNameRoom = 256;
constexpr DWORD kValueNameRoom = 16384;

}  // namespace

std::optional<std::vector<std::string>> Win32RegistryLister::SubKeyNames(std::uint32_t root, const std::string& key) {
  const RegistryKey open(RegistryRootKey(root), key, KEY_ENUMERATE_SUB_KEYS);
  if (!open) return std::nullopt;
  std::vector<std::string> names;
  std::string name(kKeyNameRoom, '\0');
  for (DWORD index = 0;; ++index) {
    // The length is reset on every pass, because the call replaces it with the name's length.
    // Listing ends at the first result other than success, which is also what the end of the list
    // gives.
    DWORD length = kKeyNameRoom;
    if (RegEnumKeyExA(open.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    names.push_back(name.substr(0, length));
  }
  return names;
}

std::optional<std::vector<std::string>> Win32RegistryLister::ValueNames(std::uint32_t root, const std::string& key) {
  const RegistryKey open(RegistryRootKey(root), key, KEY_QUERY_VALUE);
  if (!open) return std::nullopt;
  std::vector<std::string> names;
  std::string name(kValueNameRoom, '\0');
  for (DWORD index = 0;; ++index) {
    DWORD length = kValueNameRoom;
    if (RegEnumValueA(open.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    // Only the first length characters of the reused buffer belong to this name.
    names.push_back(name.substr(0, length));
  }
  return names;
}

bool Win32RegistryLister::MayChange(std::uint32_t root, const std::string& key, KeyChange change) {
  // kValues keeps KEY_SET_VALUE; the other two changes replace it with the single right they need.
  REGSAM access = KEY_SET_VALUE;
  if (change == KeyChange::kSubKeys) access = KEY_CREATE_SUB_KEY;
  if (change == KeyChange::kDeletion) access = DELETE;
  const RegistryKey open(RegistryRootKey(root), key, access);
  return static_cast<bool>(open);
}

}  // namespace dellwyn
