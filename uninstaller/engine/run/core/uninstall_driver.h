// The uninstall: every kind of record of the log removed (or, in a rollback, put back as it
// was before the latest installation) in a fixed order of phases, with the progress page kept
// up to date. Which record takes part in which phase is decided here; the removal itself is
// the engine's operations, reached through the machines given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "text/character_scan.h"
#include "engine/components/core/database_engine.h"
#include "engine/components/core/dde_client.h"
#include "engine/files/core/file_machine.h"
#include "engine/ini_files/core/ini_entries.h"
#include "log/core/install_log.h"
#include "engine/programs/core/processes.h"
#include "engine/run/core/questions.h"
#include "engine/registry/core/registry_machine.h"
#include "engine/run/core/run_settings.h"
#include "engine/components/core/self_registration.h"
#include "engine/components/core/services.h"
#include "engine/registry/core/shared_files.h"
#include "engine/ini_files/core/system_ini.h"
#include "engine/run/core/uninstall_host.h"

namespace dellwyn {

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
  Questions& questions;
  UninstallHost& host;
  Processes& processes;
  const LeadBytes& leadBytes;  // of the code page the log's paths and keys are written in
  // Where the phases begin and what the drivers decide is recorded. The machines record the
  // calls made on them (and, through NoteTaker, what was decided about them).
  ActionJournal& journal;
};

// Carries out the uninstall of `log`, read from `logPath`, with the facts, method, rollback
// choice and Cancel flag of `settings`, and returns what it brought about. The log model is
// not changed: what the removal decides about records along the way (files kept, programs
// split from their arguments ...) stays with the run. The log file changes only where the
// uninstall removes it or, in a rollback, cuts it back to the earlier installations.
WorkOutcome RunUninstall(const InstallLog& log, const std::string& logPath, UninstallMachines& machines,
                        const RunSettings& settings);

// Whether the uninstall rolls back: the custom method never does, as a rollback undoes the
// latest installation as a whole.
bool RollbackTaken(const RunChoices& choices);

// The sum of the record counts the progress bar goes through (of the kinds whose rows in
// record_kinds.h count for the uninstall); 1 for a log without records.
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
