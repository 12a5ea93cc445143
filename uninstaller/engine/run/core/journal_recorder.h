// What every journaling machine shares: the journal, where failures get their reason, and
// whether a change failed outright. It is also the journal the drivers write into.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/run/core/action_journal.h"

namespace dellwyn {

// The system's reason for the failure of the call just made ("Access is denied.").
using FailureReason = std::function<std::string()>;

class JournalRecorder : public ActionJournal {
 public:
  JournalRecorder(ActionJournal& journal, FailureReason reason) : journal_(journal), reason_(std::move(reason)) {}

  void BeginPhase(const std::string& name) override { journal_.BeginPhase(name); }
  // What the removal decided: a failure it notes itself has no other way left.
  void Action(const std::string& action, const std::string& object, ActionOutcome outcome,
              const std::string& reason) override {
    if (outcome == ActionOutcome::kFailed) failed_ = true;
    journal_.Action(action, object, outcome, reason);
  }
  bool Failed() const { return failed_ || journal_.Broken(); }
  bool Broken() const override { return journal_.Broken(); }
  // Whether the machines must refuse every change from now on: the journal lost a line (see
  // ActionJournal::Broken). The journaling machines ask before each change they pass on.
  bool Stopped() const { return journal_.Broken(); }

  // Records a change that reports whether it was done; the reason is asked at once, before
  // any other call can overwrite it.
  bool Changed(bool done, const std::string& action, const std::string& object,
               ActionOutcome success = ActionOutcome::kDone) {
    if (!done) failed_ = true;
    return Tried(done, action, object, success);
  }
  // Records an attempt the removal follows with another way when it fails (a deletion retried
  // without attributes or scheduled for the next start, a backup copied beside a file in use, a
  // directory or service that may still be needed or already gone): its failure alone does not
  // make the run fail.
  bool Tried(bool done, const std::string& action, const std::string& object,
             ActionOutcome success = ActionOutcome::kDone) {
    if (done) {
      journal_.Action(action, object, success, std::string());
    } else {
      journal_.Action(action, object, ActionOutcome::kFailed, reason_ ? reason_() : std::string());
    }
    return done;
  }
  // Records a change that found nothing to change.
  void Absent(const std::string& action, const std::string& object) {
    journal_.Action(action, object, ActionOutcome::kAbsent, std::string());
  }
  // Records a failed attempt whose reason is known better than the system's words give it.
  void FailedAttempt(const std::string& action, const std::string& object, const std::string& reason) {
    journal_.Action(action, object, ActionOutcome::kFailed, reason);
  }
  // Records where a file no record names went: to the Recycle Bin, or nowhere.
  void Recycled(bool recycled, const std::string& path) {
    journal_.Action("recycle file", path, recycled ? ActionOutcome::kRecycled : ActionOutcome::kKept,
                    recycled ? std::string() : std::string("could not be recycled"));
  }
  // Records a change whose outcome is not reported.
  void Made(const std::string& action, const std::string& object) {
    journal_.Action(action, object, ActionOutcome::kDone, std::string());
  }

 private:
  ActionJournal& journal_;
  FailureReason reason_;
  bool failed_ = false;
};

}  // namespace dellwyn
