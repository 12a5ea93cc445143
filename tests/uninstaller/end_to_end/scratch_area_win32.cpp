/*
 * Sets up and removes a test's scratch area: a directory under C:, one key path under both
 * registry roots, and the outside things registered through the Add methods. RemoveEverything
 * undoes these in a fixed order: services, SharedDLLs values, machine keys, the component marks,
 * the area's own keys, and last the directory. It then forgets the lists, so each registered thing
 * is removed once. An unnamed area is emptied when it is made and removed in its destructor; a
 * named one is removed only through Empty.
 */
#include "scratch_area_win32.h"

#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include "../engine/components/component_marks_win32.h"
#include "items_win32.h"
#include "scratch_directory_win32.h"

namespace dellwyn::testing {
namespace {

constexpr char kTestsKey[] = "Software\\Dellwyn Tests";

// Together with the process id, this gives each default area of one process its own name, for
// example "End To End 4120 1", then "... 2".
int areasMade = 0;  // by this process, for the names of their areas

// Stops the service and then deletes it, ignoring failures so that clean-up goes on. If the
// service manager cannot be opened, nothing is done.
void RemoveService(const std::string& name) {
  const SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!manager) return;
  const SC_HANDLE service = OpenServiceA(manager, name.c_str(), SERVICE_STOP | DELETE);
  if (service) {
    SERVICE_STATUS status{};
    ControlService(service, SERVICE_CONTROL_STOP, &status);
    DeleteService(service);
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
}

// Deletes `key` and then each parent that it left empty, stopping before "Software".
void RemoveKeyAndEmptiedParents(HKEY root, std::string key) {
  SHDeleteKeyA(root, key.c_str());
  // Example: for "Software\Dellwyn Tests\End To End 12 1", after the subtree goes,
  // "Software\Dellwyn Tests" is tried. The loop then breaks on "Software", because that name has
  // no backslash.
  for (std::size_t cut = key.rfind('\\'); cut != std::string::npos; cut = key.rfind('\\')) {
    key.resize(cut);
    if (key.find('\\') == std::string::npos) break;
    if (RegDeleteKeyA(root, key.c_str()) != ERROR_SUCCESS) break;  // still holds something
  }
}

}  // namespace

// A named area is marked as kept, so its destructor leaves the directory and keys in place.
ScratchArea::ScratchArea(const std::string& name)
    : directory_("C:\\Dellwyn " + name), key_(std::string(kTestsKey) + "\\" + name), keptAtEnd_(true) {}

ScratchArea::ScratchArea()
    : ScratchArea("End To End " + std::to_string(GetCurrentProcessId()) + " " + std::to_string(++areasMade)) {
  keptAtEnd_ = false;
  // Clears anything left under the same name before the directory is created.
  Empty();
}

ScratchArea::~ScratchArea() {
  if (!keptAtEnd_) RemoveEverything();
}

void ScratchArea::Empty() {
  RemoveEverything();
  if (!CreateDirectoryA(directory_.c_str(), nullptr)) {
    ADD_FAILURE() << "cannot create " << directory_ << ": error " << GetLastError();
  }
}

void ScratchArea::RemoveEverything() {
  for (const std::string& name : services_) RemoveService(name);
  HKEY sharedDlls;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_SET_VALUE, &sharedDlls) == ERROR_SUCCESS) {
    for (const std::string& name : sharedCounts_) RegDeleteValueA(sharedDlls, name.c_str());
    RegCloseKey(sharedDlls);
  }
  for (const std::string& key : machineKeys_) RemoveKeyAndEmptiedParents(HKEY_LOCAL_MACHINE, key);
  // The marks key is removed as a whole and is not tracked per test.
  SHDeleteKeyA(HKEY_CURRENT_USER, kMarksKey);
  for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) RemoveKeyAndEmptiedParents(root, key_);
  RemoveTree(directory_);
  services_.clear();
  sharedCounts_.clear();
  machineKeys_.clear();
}

void ScratchArea::AddSharedCount(const std::string& filePath) { sharedCounts_.push_back(filePath); }
void ScratchArea::AddService(const std::string& name) { services_.push_back(name); }
void ScratchArea::AddMachineKey(const std::string& key) { machineKeys_.push_back(key); }

std::string UniqueServiceName(const std::string& role) {
  // A deleted service may linger until its last handle closes: never reuse a name.
  static int made = 0;
  return "DellwynE2E" + role + std::to_string(GetCurrentProcessId()) + "n" + std::to_string(++made);
}

}  // namespace dellwyn::testing
