// The shared database engine that an installation may have set up: released when the
// software being removed was its last user.
#pragma once

#include <optional>
#include <string>

#include "engine/run/core/questions.h"

namespace dellwyn {

// The engine's keys under HKEY_LOCAL_MACHINE, and the window class of its local server.
constexpr char kDatabaseEngineKey[] = "Software\\Borland\\Database Engine";
constexpr char kDatabaseEngineLinksKey[] = "Software\\Borland\\BLW32";
constexpr char kDatabaseEngineParentKey[] = "Software\\Borland";
constexpr char kUseCountValue[] = "UseCount";
constexpr char kDatabaseServerWindowClass[] = "IB_Server";

// A registry value as stored: its kind and its bytes.
struct RegistryData {
  enum class Type { kString, kDword, kBinary, kOther };
  Type type = Type::kOther;
  std::string bytes;
};

// What the database engine's release asks of the machine. Keys are under
// HKEY_LOCAL_MACHINE; every failure is passed over.
class DatabaseEngineMachine {
 public:
  virtual ~DatabaseEngineMachine() = default;

  // Looking.
  // None when the key or the value is missing.
  virtual std::optional<RegistryData> ReadMachineValue(const std::string& key, const std::string& name) = 0;
  // True when the key exists and holds no value and no sub-key.
  virtual bool MachineKeyIsEmpty(const std::string& key) = 0;
  // True when a top-level window of the class exists.
  virtual bool TopLevelWindowExists(const std::string& className) = 0;

  // Changing.
  // Writes a REG_SZ value, with its terminating zero.
  virtual void WriteMachineString(const std::string& key, const std::string& name, const std::string& text) = 0;
  // Deletes the key with everything below it.
  virtual void DeleteMachineTree(const std::string& key) = 0;
  virtual void DeleteMachineKey(const std::string& key) = 0;
};

// Passes the looking calls on to another machine: the base of the journaling wrapper. The
// changing calls stay pure here: each wrapper implements them itself, so that a new changing
// call does not build until every wrapper has decided what to do with it
// (docs/uninstaller-structure.md).
class ForwardingDatabaseEngineMachine : public DatabaseEngineMachine {
 public:
  explicit ForwardingDatabaseEngineMachine(DatabaseEngineMachine& inner) : inner_(inner) {}

  std::optional<RegistryData> ReadMachineValue(const std::string& key, const std::string& name) override {
    return inner_.ReadMachineValue(key, name);
  }
  bool MachineKeyIsEmpty(const std::string& key) override { return inner_.MachineKeyIsEmpty(key); }
  bool TopLevelWindowExists(const std::string& className) override { return inner_.TopLevelWindowExists(className); }

 protected:
  DatabaseEngineMachine& inner() { return inner_; }

 private:
  DatabaseEngineMachine& inner_;
};

// The count a "UseCount" value holds: decimal text (an optional sign and digits, nothing
// else), or a 4-byte REG_DWORD or REG_BINARY (unsigned, little-endian); none for anything
// else.
std::optional<long long> UseCountOf(const RegistryData& value);

// Counts one user of the database engine off. When that was the last one, the engine's two
// key trees and their parent (when it is left empty) are deleted, after the person has
// stopped its local server or chosen to go on while it runs. 1 when they chose Abort:
// nothing is deleted then and the removal should end; else 0 (also when the engine is left
// installed, its count untouched). A silent run asks nobody: a running server leaves the
// engine installed.
int RemoveDatabaseEngine(DatabaseEngineMachine& machine, Questions& question, bool silent);

}  // namespace dellwyn
