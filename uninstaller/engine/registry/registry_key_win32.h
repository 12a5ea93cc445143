// An open registry key, closed when the object goes.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace dellwyn {

class RegistryKey {
 public:
  // The key opened (or, with `create`, created) below `parent`; empty when that fails.
  RegistryKey(HKEY parent, const std::string& path, REGSAM access, bool create = false) {
    if (!parent) return;
    const LONG result = create ? RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                                 nullptr, &key_, nullptr)
                               : RegOpenKeyExA(parent, path.c_str(), 0, access, &key_);
    // The error is left where GetLastError finds it, for whoever reports the failure.
    if (result != ERROR_SUCCESS) {
      key_ = nullptr;
      SetLastError(static_cast<DWORD>(result));
    }
  }
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  explicit operator bool() const { return key_ != nullptr; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace dellwyn
