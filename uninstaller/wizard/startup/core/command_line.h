// The uninstaller's command line: switches, then an optional log path, then an optional
// window caption.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/run/core/run_settings.h"

namespace dellwyn {

// The switches of a command line, one field each, as the parser reads them and the run keeps
// them (RunState::switches): a switch has this one name from the command line to the windows
// and the end of the run that read it. What a switch hands the engine (/R, /S) goes into the
// engine's own RunChoices instead, under the name the engine reads it by.
struct RunSwitches {
  bool automaticRun = false;       // /A, /S
  bool confirmOnly = false;        // /U
  int launchIconNumber = 0;        // /Wn; 0: no launcher run
  bool tempCopyMode = false;       // /z: this run is the temporary copy
  bool restartAfterwards = false;  // /z1: the temporary copy restarts Windows when it is done
  bool noRestart = false;          // /N: never restart Windows, never ask about it
  bool trustLog = false;           // /T: go on with a log that users who are not administrators can change
  // /L directly followed by a file path (up to the next space, or in double quotes): the
  // action log the run appends its record to.
  std::optional<std::string> actionLogPath;
  // Not a switch but the text after the log path: the caption of the program's windows.
  std::optional<std::string> windowCaption;
};

struct CommandLine {
  // Decided on the raw text before any switch is read: a line that begins with "/Z" or "/z"
  // runs in place, any other line makes the temporary copy.
  bool makeTempCopy = true;

  RunSwitches switches;
  // What the switches choose for the engine: /R (rollback) and /S (silent). The method is
  // left to the run (none here).
  RunChoices choices;

  // The log path. In a temporary-copy run: the rest of the line, whole (the two paths it
  // is given).
  std::string logPath;
  // The path was quoted; it may hold spaces and is brought into short form before use.
  bool logPathQuoted = false;
  // The log path was not given and the program's own INSTALL.LOG is taken.
  bool logBesideProgram = false;
};

// Reads the text after the program name. `programDirectory` is the program's directory
// (short form, ending in a backslash); `fileExists` answers whether its INSTALL.LOG exists,
// which an empty line takes as the log.
CommandLine ParseCommandLine(const std::string& text, const std::string& programDirectory,
                             const std::function<bool(const std::string&)>& fileExists);

}  // namespace dellwyn
