/*
 * Answers whether a registry key holds a value named by a path: the key is opened on first use,
 * known_ answers when it can, and a direct value query answers otherwise.
 */
#include "wizard/startup/shared_dll_list_win32.h"

#include "engine/registry/value_names_win32.h"

namespace dellwyn {

// Both lambdas read key_ through this, which Open sets before Names consults known_; a failed
// count gives nullopt.
SharedDllList::SharedDllList(HKEY root, std::string key)
    : root_(root),
      keyPath_(std::move(key)),
      known_(
          [this]() -> std::optional<std::uint32_t> {
            DWORD values = 0;
            if (RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                                 nullptr, nullptr) != ERROR_SUCCESS) {
              return std::nullopt;
            }
            return values;
          },
          [this] { return ReadPlainValueNames(key_); }) {}

SharedDllList::~SharedDllList() {
  if (key_) RegCloseKey(key_);
}

bool SharedDllList::Open() {
  // The key is opened once: a failed open is not retried, so every later Names answers false.
  if (!tried_) {
    tried_ = true;
    if (RegOpenKeyExA(root_, keyPath_.c_str(), 0, KEY_QUERY_VALUE, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  return key_ != nullptr;
}

bool SharedDllList::Names(const std::string& path) {
  if (!Open()) return false;
  if (const std::optional<bool> known = known_.Names(path)) return *known;
  return RegQueryValueExA(key_, path.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace dellwyn
