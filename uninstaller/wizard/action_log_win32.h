// The action log (/L): a plain-text record of the run appended to the file the administrator
// names. Each line is written to the file as soon as it is known, so a run that dies leaves
// its record up to that point. Without the switch nothing is written anywhere.
#pragma once

#include <string>

#include "action_journal.h"

namespace dellwyn {

// Opens the log (creating it when missing) and makes it the run's action journal. False when
// it cannot be opened: the run must then change nothing. Every line is written as it comes;
// a line that cannot be written marks the run failed, as its record is no longer whole.
bool StartActionLog(const std::string& path);

// Tells the user, in a message box, that the action log at `path` could not be opened and
// nothing was changed; the system's reason is that of the last failed call.
void ShowActionLogFailure(const std::string& path);

// Whether the run is keeping an action log.
bool ActionLogKept();

// A line about the run as a whole ("log: ...", "method: ..."), time-stamped.
void NoteRun(const std::string& text);

// The run's journal: the action log, or one that keeps nothing.
ActionJournal& RunJournal();

// An action or the start of a phase, in the action log when there is one. A failure noted
// makes the run fail.
void NoteAction(const std::string& action, const std::string& object, ActionOutcome outcome,
                const std::string& reason = std::string());
void NotePhase(const std::string& name);

// The system's reason for the last failed call, as text with its number.
std::string LastFailureReason();

// Writes the last line and closes the log.
void EndActionLog();

}  // namespace dellwyn
