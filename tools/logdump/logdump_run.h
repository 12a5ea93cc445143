#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "log/core/log_machine.h"
#include "log/core/log_reader.h"
#include "preview_run.h"

namespace dellwyn {

struct LogDumpArguments {
  bool messageOnly = false;
  std::string windowsPath;        // --path (host build only)
  std::optional<PlanKind> plan;   // --plan, with --rollback or --repair (Windows build only)
  std::string log;
};

// Reads logdump's command line; false when it is not usable. `--path` is accepted only when
// `pathOption` is set, `--plan` (and `--rollback` and `--repair`, which go with it) only
// when `planOption` is.
bool ParseLogDumpArguments(int argc, char** argv, bool pathOption, bool planOption, LogDumpArguments& arguments);

// Both read the log as `reading` says (by default as on an NT machine of the new shell).

// Reads the log at `logPath` on `machine` and writes its model to `out`; with
// `messageOnly`, writes instead the message the reader would show ("no message" when it
// read the log). `messageText` gives a message by number. Returns 0 when the log was read,
// 1 when the reader refused it.
int RunLogDump(const std::string& logPath, bool messageOnly, LogMachine& machine,
               const std::function<std::string(int)>& messageText, std::ostream& out,
               const ReadingSettings& reading = ReadingSettings());

// Reads the log at `logPath` on `machine` and writes the plan of `kind` (see preview_run.h) over
// the preview machines of the system `facts` describe to `out`; a log the reader refuses gets
// its message instead. Returns 0 when the log was read, 1 when the reader refused it.
int RunLogPlan(const std::string& logPath, PlanKind kind, LogMachine& machine,
               const std::function<std::string(int)>& messageText, const SystemFacts& facts,
               UninstallMachines& preview, RepairMachine& previewRepair, const FailureReason& reason,
               const PlanJudges& judges, std::ostream& out, const ReadingSettings& reading = ReadingSettings());

}  // namespace dellwyn
