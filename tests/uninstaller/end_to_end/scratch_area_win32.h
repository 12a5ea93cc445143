// The places an end-to-end test may change, and their clean-up: a fresh directory under C:
// whose name holds spaces, a registry key of its own under HKEY_CURRENT_USER and under
// HKEY_LOCAL_MACHINE, and the few fixed places the uninstaller itself works with (the launcher
// key of the test's log, the per-user application manager's key, SharedDLLs values named by
// the test's own paths, services the test created, the test components' marks). Everything
// goes when the area goes, also after a failed test.
#pragma once

#include <string>
#include <vector>

namespace dellwyn::testing {

class ScratchArea {
 public:
  ScratchArea();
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

 private:
  std::string directory_;
  std::string key_;
  std::vector<std::string> sharedCounts_;
  std::vector<std::string> services_;
  std::vector<std::string> machineKeys_;
};

// A service name that no other test, in this run or another, uses.
std::string UniqueServiceName(const std::string& role);

}  // namespace dellwyn::testing
