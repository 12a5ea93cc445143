#pragma once

#include <windows.h>

#include <string>

#include "engine/registry/core/known_value_names.h"

namespace dellwyn {

// Whether the shared-DLL list (a registry key whose value names are paths) names a path, as
// RegQueryValueExA finds it. The reading asks after every file of a large installation: the
// key's names are read once where that costs less (KnownValueNames).
class SharedDllList {
 public:
  SharedDllList(HKEY root, std::string key);
  ~SharedDllList();
  SharedDllList(const SharedDllList&) = delete;
  SharedDllList& operator=(const SharedDllList&) = delete;

  bool Names(const std::string& path);

 private:
  bool Open();

  HKEY root_;
  std::string keyPath_;
  HKEY key_ = nullptr;
  bool tried_ = false;
  KnownValueNames known_;
};

}  // namespace dellwyn
