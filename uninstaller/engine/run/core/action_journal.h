// What a run did, action by action, for the administrator's record (and, over machines that
// only preview, what it would do): each change the removal or the repair makes, in the order
// taken, with the phase it belongs to and its outcome.
#pragma once

#include <cstdint>
#include <string>

namespace dellwyn {

enum class ActionOutcome {
  kDone,
  kScheduled,          // happens at the next start of Windows
  kKeptShared,         // left in place: other programs still use it
  kRefusedProtected,   // a folder no removal may take
  kFailed,             // with the system's reason
  kAbsent,             // there was nothing to change
  kRecycled,           // moved to the user's Recycle Bin, from where it can be put back
  kKept,               // left in place, with the reason
};

// "done", "scheduled for restart", "kept because shared", "refused as protected", "failed",
// "not there", "moved to the Recycle Bin", "kept".
const char* OutcomeText(ActionOutcome outcome);

class ActionJournal {
 public:
  virtual ~ActionJournal() = default;
  // The phase the following actions belong to.
  virtual void BeginPhase(const std::string& name) = 0;
  // One action on `object` ("delete file", "C:\APP\A.DLL"), with the reason when it failed or
  // was left alone.
  virtual void Action(const std::string& action, const std::string& object, ActionOutcome outcome,
                      const std::string& reason) = 0;
  // Whether a line could not be recorded. The action log is the administrator's record of every
  // change, and fails closed: once it has lost a line, the run changes nothing more.
  virtual bool Broken() const { return false; }
};

// A journal that keeps nothing, for a run without an action log.
class NoJournal : public ActionJournal {
 public:
  void BeginPhase(const std::string&) override {}
  void Action(const std::string&, const std::string&, ActionOutcome, const std::string&) override {}
};

// What a machine is told about the calls the removal decided not to make, or made and saw
// fail for a reason of its own: the journaling machines record it beside the calls they
// record; the others let it go.
class NoteTaker {
 public:
  virtual ~NoteTaker() = default;
  virtual void Note(const std::string& action, const std::string& object, ActionOutcome outcome,
                    const std::string& reason) {
    (void)action, (void)object, (void)outcome, (void)reason;
  }
};

// A registry root number of the log (0 HKEY_CLASSES_ROOT to 4 HKEY_CURRENT_CONFIG) by name.
std::string RegistryRootName(std::uint32_t root);

// One action as a line: "PHASE | ACTION | OBJECT | OUTCOME[: REASON]". The preview leaves the
// outcome out for actions that would be done.
std::string ActionLine(const std::string& phase, const std::string& action, const std::string& object,
                       ActionOutcome outcome, const std::string& reason);

}  // namespace dellwyn
