#pragma once

#include <windows.h>

#include <string>
#include <unordered_set>

namespace dellwyn {

// Whether the shared-DLL list (a registry key whose value names are paths) names a path, as
// RegQueryValueExA finds it. The reading asks after every file of a large installation: each
// question is a query of the key until the questions outnumber the key's values; then its names
// are read once, and paths of plain (ASCII) characters are answered from them. A path with other
// characters is still asked of the key, whose comparison of those is its own, and so is every
// path the names do not hold when some value's name has other characters (which may compare
// equal to a plain path there).
class SharedDllList {
 public:
  SharedDllList(HKEY root, std::string key) : root_(root), keyPath_(std::move(key)) {}
  ~SharedDllList();
  SharedDllList(const SharedDllList&) = delete;
  SharedDllList& operator=(const SharedDllList&) = delete;

  bool Names(const std::string& path);

 private:
  bool Open();
  void ReadNames();

  HKEY root_;
  std::string keyPath_;
  HKEY key_ = nullptr;
  bool tried_ = false;
  DWORD values_ = 0;
  DWORD asked_ = 0;
  bool read_ = false;
  bool anyOtherName_ = false;
  std::unordered_set<std::string> plainNames_;  // folded (FoldedCopy)
};

}  // namespace dellwyn
