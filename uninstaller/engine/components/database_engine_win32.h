// The database engine's keys in the running system's registry, and its server's window.
#pragma once

#include "engine/components/core/database_engine.h"

namespace dellwyn {

class Win32DatabaseEngineMachine : public DatabaseEngineMachine {
 public:
  std::optional<RegistryData> ReadMachineValue(const std::string& key, const std::string& name) override;
  void WriteMachineString(const std::string& key, const std::string& name, const std::string& text) override;
  void DeleteMachineTree(const std::string& key) override;
  bool MachineKeyIsEmpty(const std::string& key) override;
  void DeleteMachineKey(const std::string& key) override;
  bool TopLevelWindowExists(const std::string& className) override;
};

}  // namespace dellwyn
