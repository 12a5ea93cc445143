/*
 * Turns journal entries into text: outcomes into their words, the log's registry root numbers into
 * key names, and one action into a bar-separated line.
 */
#include "engine/run/core/action_journal.h"

#include <iterator>


namespace dellwyn {

const char* OutcomeText(ActionOutcome outcome) {
  switch (outcome) {
    case ActionOutcome::kDone:
      return "done";
    case ActionOutcome::kScheduled:
      return "scheduled for restart";
    case ActionOutcome::kKeptShared:
      return "kept because shared";
    case ActionOutcome::kRefusedProtected:
      return "refused as protected";
    case ActionOutcome::kFailed:
      return "failed";
    case ActionOutcome::kAbsent:
      return "not there";
    case ActionOutcome::kRecycled:
      return "moved to the Recycle Bin";
    case ActionOutcome::kKept:
      return "kept";
  }
  // This is reached only for a value outside the enumeration, which is reported as a failure.
  return "failed";
}

std::string RegistryRootName(std::uint32_t root) {
  static const char* const kNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                       "HKEY_CURRENT_CONFIG"};
  // Numbers past the table stay readable by their number, so 7 gives "root 7".
  return root < std::size(kNames) ? kNames[root] : "root " + std::to_string(root);
}

std::string ActionLine(const std::string& phase, const std::string& action, const std::string& object,
                       ActionOutcome outcome, const std::string& reason) {
  std::string line = phase + " | " + action + " | " + object + " | " + OutcomeText(outcome);
  // An empty reason adds nothing, so a done action ends at its outcome, as in "files | delete file
  // | C:\APP\A.DLL | done".
  if (!reason.empty()) line += ": " + reason;
  return line;
}

}  // namespace dellwyn
