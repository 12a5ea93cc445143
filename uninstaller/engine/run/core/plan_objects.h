// What a run would run, load or copy from, known before it changes anything: the programs the
// log runs at removal, the components that register or unregister themselves (a program is run,
// a library loaded into this process), and the backups a rollback copies back. An elevated run
// judges each of them, and the folders above it, as it judges the log: a user who may change one
// of them would have the administrator run that user's code or write that user's bytes.
#pragma once

#include <string>
#include <vector>

#include "text/character_scan.h"
#include "engine/files/core/file_machine.h"
#include "log/core/install_log.h"
#include "engine/run/core/run_settings.h"

namespace dellwyn {

enum class PlanObjectUse {
  kRuns,        // a program started as a process
  kLoads,       // a library loaded into the uninstaller for its registration
  kCopiesFrom,  // a backup whose bytes are copied over an installed file
};

struct PlanObject {
  PlanObjectUse use = PlanObjectUse::kRuns;
  std::string path;

  bool operator==(const PlanObject& other) const { return use == other.use && path == other.path; }
};

// The objects the chosen method would use, each distinct path once, in the order the run would
// first use it. Taken wide where the run decides only later (a shared file's question, a
// registration the user may still lose to a kept file): judging one object too many refuses at
// worst a run that an administrator can let go on with /T, while one too few runs a user's code.
// `files` answers which program a program text names (as the run will split it). The repair's
// installation program is not among them: it is found on the media by its signature.
std::vector<PlanObject> PlanObjectsOf(const InstallLog& log, const RunChoices& choices, bool newShell,
                                      FileMachine& files, const LeadBytes& leadBytes);

// "the program", "the library", "the backup".
const char* NameOf(PlanObjectUse use);
// "C:\App\Clean.exe, a program the log runs", as the action log, the preview and the question name it.
std::string DescriptionOf(const PlanObject& object);

}  // namespace dellwyn
