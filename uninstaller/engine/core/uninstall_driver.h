// The uninstall: every kind of record of the log removed (or, in a rollback, put back as it
// was before the latest installation) in a fixed order of phases, with the progress page kept
// up to date. Which record takes part in which phase is decided here; the removal itself is
// the engine's operations, reached through the machines given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "character_scan.h"
#include "database_engine.h"
#include "dde_client.h"
#include "file_machine.h"
#include "ini_entries.h"
#include "install_log.h"
#include "registry_machine.h"
#include "self_registration.h"
#include "services.h"
#include "shared_files.h"
#include "system_ini.h"

namespace dellwyn {

// What the uninstall asks of the program around it beyond the machines: the progress page,
// waits, the programs it starts, and the log file itself.
class UninstallHost {
 public:
  virtual ~UninstallHost() = default;

  // The text of message `number` as the settings file may have translated it.
  virtual std::string MessageText(int number) = 0;
  // Turns the wizard's final page into the progress page headed by message `headingMessage`
  // filled with the log's title (nothing without a wizard).
  virtual void ShowProgressPage(int headingMessage) = 0;
  // Shows a progress line (none: only the bar) and lets waiting window messages run.
  virtual void ShowProgressText(const std::optional<std::string>& text) = 0;
  // Shows a progress line as ShowProgressText does, its path line shortened to the width of
  // the progress line when it is drawn: a line that is never drawn is never measured.
  virtual void ShowFittedProgressText(const std::string& text) = 0;
  // Shows what is still waiting to be shown: the last line and the bar.
  virtual void FlushProgress() = 0;
  // Keeps the windows alive for that long.
  virtual void PumpMessages(unsigned milliseconds) = 0;
  // Runs `program`, an existing file named by its full path, with `arguments` and waits for its
  // end. The program is the one started (never a file found by a search), in its own folder.
  virtual void RunAndWait(const std::string& program, const std::string& arguments) = 0;
  // Starts a whole command line, shown normally, and does not wait.
  virtual void StartCommand(const std::string& commandLine) = 0;
  // At most `count` bytes of the file from `offset`; none when it cannot be read.
  virtual std::optional<std::string> ReadFileAt(const std::string& path, std::uint64_t offset,
                                                std::size_t count) = 0;
  // Cuts the file to its first `size` bytes; false when that was not done.
  virtual bool CutFile(const std::string& path, std::uint64_t size) = 0;
};

// Everything the uninstall works on.
struct UninstallMachines {
  FileMachine& files;
  RegistryMachine& registry;
  IniMachine& ini;
  SystemIniMachine& systemIni;
  SelfRegistrationMachine& selfRegistration;
  ServiceMachine& services;
  DatabaseEngineMachine& databaseEngine;
  DdeClient& dde;
  SharedFileQuestion& sharedFileQuestion;
  DatabaseEngineQuestion& databaseEngineQuestion;
  UninstallHost& host;
  const LeadBytes& leadBytes;  // of the code page the log's paths and keys are written in
};

// Carries out the uninstall of `log`, read from `logPath`, with the method, rollback choice
// and flags of the run's state (Run()). The log model is not changed: what the removal
// decides about records along the way (files kept, programs split from their arguments ...)
// stays with the run. The log file changes only where the uninstall removes it or, in a
// rollback, cuts it back to the earlier installations.
void RunUninstall(const InstallLog& log, const std::string& logPath, UninstallMachines& machines);

// The sum of the record counts the progress bar goes through; 1 for a log without records.
long ProgressTotalOf(const InstallLog& log);

// A program text split into the program and its arguments: from the end towards the second
// character, the text is tried whole and then cut at each space; the first cut that names an
// existing file by a canonical absolute path is the program, and what follows that space the
// arguments (as written, quotes and all); the whole text keeps `defaultArguments`. None when no
// cut names such a file: nothing is run then, neither a search along the path nor a guess.
struct ProgramCall {
  std::string program;
  std::string arguments;
};
std::optional<ProgramCall> SplitProgramText(const std::string& text, const std::string& defaultArguments,
                                            FileMachine& files, const LeadBytes& leadBytes);

// The name part of a progress line that must fit one line: more than 48 characters become
// the first 45 and "...".
std::string CutProgressName(const std::string& name, const LeadBytes& leadBytes = LeadBytes());

// The per-user application manager's command: its path (short form), "/U" and the quoted
// identifier. None when the identifier holds a double quote, which could end the quoting and
// hand the manager arguments of the log's making.
std::optional<std::string> PerUserManagerCommand(const std::string& managerPath, const std::string& perUserId);

// Where the per-user application manager is registered (under HKEY_LOCAL_MACHINE).
constexpr char kPerUserManagerKey[] = "Software\\Marlet Solutions\\TovUser";
constexpr char kPerUserManagerValue[] = "Path";

}  // namespace dellwyn
