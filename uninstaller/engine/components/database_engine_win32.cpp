/*
 * Reads, writes and deletes values and keys under HKEY_LOCAL_MACHINE for the database engine, and
 * checks whether a top-level window of a given class exists. Each method opens the key itself,
 * with only the access right it needs, for that one call, so no handle is kept between calls. A
 * failure shows as an empty result, as false, or as nothing at all. Whole trees go through the
 * shared DeleteRegTree.
 */
#include "engine/components/database_engine_win32.h"

#include <windows.h>

#include "engine/registry/registry_key_win32.h"
#include "engine/registry/registry_machine_win32.h"
#include "engine/registry/core/registry_operations.h"
#include "engine/system/system_lead_bytes_win32.h"

namespace dellwyn {
namespace {


// Folds the system's value types into the four the engine knows. Any other type, such as
// REG_EXPAND_SZ or REG_MULTI_SZ, reads as kOther.
RegistryData::Type TypeOf(DWORD type) {
  switch (type) {
    case REG_SZ:
      return RegistryData::Type::kString;
    case REG_DWORD:
      return RegistryData::Type::kDword;
    case REG_BINARY:
      return RegistryData::Type::kBinary;
    default:
      return RegistryData::Type::kOther;
  }
}

}  // namespace

std::optional<RegistryData> Win32DatabaseEngineMachine::ReadMachineValue(const std::string& key,
                                                                          const std::string& name) {
  const RegistryKey open(HKEY_LOCAL_MACHINE, key, KEY_QUERY_VALUE);
  if (!open) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  // The first query passes no buffer, so it learns only the type and the size in bytes. A missing
  // key or value ends here with nothing.
  if (RegQueryValueExA(open.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  RegistryData data;
  data.type = TypeOf(type);
  data.bytes.assign(size, '\0');
  // If the value grew after its size was learned, this query fails and nothing is returned rather
  // than a cut value.
  if (RegQueryValueExA(open.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.bytes.data()),
                       &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The type and size are taken again from the second query because the value may have changed in
  // between. A shorter value then leaves no stray zero bytes.
  data.type = TypeOf(type);
  data.bytes.resize(size);
  return data;
}

void Win32DatabaseEngineMachine::WriteMachineString(const std::string& key, const std::string& name,
                                                    const std::string& text) {
  const RegistryKey open(HKEY_LOCAL_MACHINE, key, KEY_SET_VALUE);
  if (!open) return;
  // The size counts the terminating zero, so "abc" is stored as 4 bytes. A failure is not
  // reported.
  RegSetValueExA(open.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
}

void Win32DatabaseEngineMachine::DeleteMachineTree(const std::string& key) {
  // The one tree deletion, with its refusal of empty and shared keys.
  Win32RegistryMachine registry;
  DeleteRegTree(registry, key, kLocalMachine, SystemLeadBytes());
}

bool Win32DatabaseEngineMachine::MachineKeyIsEmpty(const std::string& key) {
  const RegistryKey open(HKEY_LOCAL_MACHINE, key, KEY_QUERY_VALUE);
  if (!open) return false;
  DWORD subKeys = 0;
  DWORD values = 0;
  if (RegQueryInfoKeyA(open.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return subKeys == 0 && values == 0;
}

void Win32DatabaseEngineMachine::DeleteMachineKey(const std::string& key) {
  if (key.empty()) return;
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
}

bool Win32DatabaseEngineMachine::TopLevelWindowExists(const std::string& className) {
  // Only the class name is matched, so a window of that class with any title counts.
  return FindWindowA(className.c_str(), nullptr) != nullptr;
}

}  // namespace dellwyn
