// The places an end-to-end test may change, and their clean-up: a fresh directory under C:
// whose name holds spaces, a registry key of its own under HKEY_CURRENT_USER and under
// HKEY_LOCAL_MACHINE, and the few fixed places the uninstaller itself works with (the launcher
// key of the test's log, the per-user application manager's key, SharedDLLs values named by
// the test's own paths, services the test created, the test components' marks). Everything
// goes when the area goes, also after a failed test.
//
// A story that is laid out again and again at the same paths empties the area between its
// rounds; a helper program that lays a story out in one process for its caller to run and look
// at from others takes an area by name, which stays when the program ends.
#pragma once

#include <string>
#include <vector>

namespace dellwyn::testing {

class ScratchArea {
 public:
  // A fresh, empty area of this process's own.
  ScratchArea();
  // The area "C:\Dellwyn <name>" and its keys as they stand: nothing is removed now or when
  // this object goes, only by Empty().
  explicit ScratchArea(const std::string& name);
  ~ScratchArea();
  ScratchArea(const ScratchArea&) = delete;
  ScratchArea& operator=(const ScratchArea&) = delete;

  // C:\Dellwyn End To End <process> <n>, in long form.
  const std::string& directory() const { return directory_; }
  std::string operator/(const std::string& relative) const { return directory_ + "\\" + relative; }

  // Software\Dellwyn Tests\End To End <process> <n>, the same path under both roots.
  const std::string& key() const { return key_; }
  std::string Key(const std::string& relative) const { return key_ + "\\" + relative; }

  // Things outside the area that a test sets up; each is removed when the area goes.
  void AddSharedCount(const std::string& filePath);
  void AddService(const std::string& name);
  // A key under HKEY_LOCAL_MACHINE, removed with everything below it and then with the parents
  // that it leaves empty, up to "Software".
  void AddMachineKey(const std::string& key);

  // Removes everything the area holds, and the things outside it that were added, as at its
  // end, and makes the directory again, empty: the same paths for the next layout.
  void Empty();

 private:
  void RemoveEverything();

  std::string directory_;
  std::string key_;
  std::vector<std::string> sharedCounts_;
  std::vector<std::string> services_;
  std::vector<std::string> machineKeys_;
  bool keptAtEnd_ = false;
};

// A service name that no other test, in this run or another, uses.
std::string UniqueServiceName(const std::string& role);

}  // namespace dellwyn::testing
