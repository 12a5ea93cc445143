// The action log (/L): a plain-text record of the run appended to the file the administrator
// names. Each line is written to the file as soon as it is known, so a run that dies leaves
// its record up to that point. Without the switch nothing is written anywhere.
#pragma once

#include <memory>
#include <string>

#include "engine/run/core/action_journal.h"
#include "wizard/startup/messages_win32.h"
#include "engine/system/system_text_win32.h"

namespace dellwyn {

class ActionLog {
 public:
  // A line that cannot be written raises `runFailed`, as the run's record is no longer
  // whole, and breaks the journal: the engine then changes nothing more (ActionJournal::Broken),
  // and no further line is written (a record with a line missing would read as whole). A
  // failure noted raises `runFailed` too.
  explicit ActionLog(bool& runFailed);
  ~ActionLog();
  ActionLog(const ActionLog&) = delete;
  ActionLog& operator=(const ActionLog&) = delete;

  // Opens the log (creating it when missing) and makes it the run's action journal. False
  // when it cannot be opened: the run must then change nothing.
  bool Start(const std::string& path);

  // Whether the run is keeping an action log.
  bool Kept() const { return file_ != nullptr; }

  // A line about the run as a whole ("log: ...", "method: ..."), time-stamped.
  void NoteRun(const std::string& text);

  // The run's journal: the action log, or one that keeps nothing.
  ActionJournal& Journal();

  // An action or the start of a phase, in the action log when there is one. A failure noted
  // makes the run fail.
  void NoteAction(const std::string& action, const std::string& object, ActionOutcome outcome,
                  const std::string& reason = std::string());
  void NotePhase(const std::string& name);

  // Writes the last line and closes the log; the log is ended so when it goes.
  void End();

  // Whether a line could not be written, and the system's reason.
  bool Broken() const;
  std::string BrokenReason() const;
  const std::string& Path() const { return path_; }

 private:
  class File;

  bool& runFailed_;
  std::string path_;
  std::unique_ptr<File> file_;
  bool broken_ = false;  // kept once the file is closed
  std::string brokenReason_;
  NoJournal nowhere_;
};

// Tells the user, in a message box captioned as the settings file says, that the action log
// at `path` could not be opened and nothing was changed; the system's reason is that of the
// last failed call.
void ShowActionLogFailure(const std::string& path, const SettingsFile& settings);

// Tells why the run stopped when its action log lost a line: on standard error in a silent
// run (which shows no window), in a message box otherwise.
void ReportBrokenActionLog(const ActionLog& log, bool silent, const SettingsFile& settings);


}  // namespace dellwyn
