#include "engine/files/files_win32.h"

#include "engine/files/file_machine_win32.h"
#include "engine/files/core/file_removal.h"
#include "engine/system/platform_win32.h"
#include "engine/system/system_lead_bytes_win32.h"

namespace dellwyn {

void DeleteAtRestart(const std::string& path) {
  // The file stays where it is until then: the temporary copy of the program runs from there.
  Win32FileMachine machine(WaitingFiles::kInPlace);
  // What this removal brings about is no part of any run's outcome: failures are passed over.
  WorkOutcome passedOver;
  FileRemoval(machine, SystemFacts{ThisPlatform(), std::string(), std::string()}, passedOver, true, SystemLeadBytes())
      .ScheduleDeletion(path);
}

void RemoveEmptyDirTree(const std::string& path, const SystemFacts& facts) {
  Win32FileMachine machine;
  WorkOutcome passedOver;
  FileRemoval(machine, facts, passedOver, false, SystemLeadBytes()).RemoveDirTree(path, false);
}

}  // namespace dellwyn
