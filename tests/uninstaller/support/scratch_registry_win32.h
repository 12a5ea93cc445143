// A key of the real registry that a test owns, and the registry operations' machine confined
// to it: the SharedDLLs key is taken from a sub-key of the scratch key, and any other key
// outside it is refused and noted, so that no fault of the code under test can reach the
// registry the rest of the prefix lives on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/registry/registry_machine_win32.h"
#include "registry_value_print.h"

namespace dellwyn::testing {

// HKEY_CURRENT_USER "Software\Dellwyn Tests\Registry <process id>", made empty at the start
// and removed with everything below it at the end.
class ScratchKey {
 public:
  ScratchKey();
  ~ScratchKey();
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }

 private:
  std::string path_;
};

class ScratchRegistryMachine : public RegistryMachine {
 public:
  explicit ScratchRegistryMachine(const ScratchKey& scratch) : scratch_(scratch) {}

  // The stand-in for the SharedDLLs key, under the scratch key.
  std::string SharedDllsKey() const { return scratch_ / "SharedDLLs"; }
  // Calls that named a key outside the scratch key ("root key").
  const std::vector<std::string>& refused() const { return refused_; }

  bool SetValue(std::uint32_t root, const std::string& key, const std::string& name, const RegistryValue& value,
                bool createKey) override;
  std::optional<RegistryValue> ReadValue(std::uint32_t root, const std::string& key, const std::string& name) override;
  bool DeleteValue(std::uint32_t root, const std::string& key, const std::string& name) override;
  bool KeyExists(std::uint32_t root, const std::string& key) override;
  std::optional<KeyContents> Contents(std::uint32_t root, const std::string& key) override;
  std::optional<std::string> FirstSubKey(std::uint32_t root, const std::string& key) override;
  bool DeleteKey(std::uint32_t root, const std::string& key) override;

 private:
  // Brings SharedDLLs into the scratch key; false (noted) for a key outside it.
  bool Confine(std::uint32_t& root, std::string& key);
  // Turns the SharedDLLs key into its stand-in; false for any other key, left as it is.
  bool RedirectSharedDlls(std::uint32_t& root, std::string& key) const;

  const ScratchKey& scratch_;
  Win32RegistryMachine registry_;
  std::vector<std::string> refused_;
};

// The value as the registry holds it; type 0 and "missing" when there is none.
RegistryValue ReadRealValue(HKEY root, const std::string& key, const std::string& name);
bool RealKeyExists(HKEY root, const std::string& key);
void MakeRealValue(HKEY root, const std::string& key, const std::string& name, DWORD type, const std::string& data);

}  // namespace dellwyn::testing
