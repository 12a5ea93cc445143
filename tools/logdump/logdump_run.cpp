/*
 * Parses logdump's command line, then runs the install log reader with a FakeReaderUi. That UI
 * collects the reader's refusals and dropped lines instead of showing them. RunLogDump prints
 * either the refusal or the dumped model and the left-out lines. RunLogPlan prints the refusal or
 * hands the read log to RunPreview. Both return the reader's result.
 */
#include "logdump_run.h"

#include "log/core/install_log.h"
#include "log_dump.h"
#include "log/core/log_reader.h"
#include "fake_reader_ui.h"

namespace dellwyn {
// The first argument that does not start with "--" becomes the log. A second such argument, a
// second --rollback or --repair, or --path with nothing after it falls through to a false return.
// For example, "--plan --repair a.log" gives kRepair and "--plan a.log" gives kUninstall.
bool ParseLogDumpArguments(int argc, char** argv, bool pathOption, bool planOption, LogDumpArguments& arguments) {
  bool plan = false;
  std::optional<PlanKind> kind;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--message") {
      arguments.messageOnly = true;
    } else if (planOption && arg == "--plan") {
      plan = true;
    } else if (planOption && (arg == "--rollback" || arg == "--repair") && !kind) {
      kind = arg == "--rollback" ? PlanKind::kRollback : PlanKind::kRepair;
    } else if (pathOption && arg == "--path" && i + 1 < argc) {
      arguments.windowsPath = argv[++i];
    } else if (arguments.log.empty() && arg.rfind("--", 0) != 0) {
      arguments.log = arg;
    } else {
      return false;
    }
  }
  // --rollback and --repair say which plan; alone, or beside --message, they mean nothing.
  if (kind && !plan) return false;
  // The plan output has no message-only form, so --message with --plan is rejected.
  if (plan && arguments.messageOnly) return false;
  if (plan) arguments.plan = kind.value_or(PlanKind::kUninstall);
  return !arguments.log.empty();
}

namespace {

// The reader's refusal as its message box would show it; false when there was none.
bool PrintRefusal(const FakeReaderUi& ui, const std::function<std::string(int)>& messageText,
                  std::ostream& out) {
  // Only the first recorded failure is printed. Its second number is looked up as the caption and
  // its first as the message text.
  if (ui.failures.empty()) return false;
  out << "caption: " << messageText(ui.failures.front().second) << "\n"
      << "message: " << messageText(ui.failures.front().first) << "\n";
  return true;
}

}  // namespace

int RunLogDump(const std::string& logPath, bool messageOnly, LogMachine& machine,
               const std::function<std::string(int)>& messageText, std::ostream& out,
               const ReadingSettings& reading) {
  InstallLog log;
  std::string appDir;
  FakeReaderUi ui;  // no windows here: a refusal is printed instead of shown
  // The result is returned as the reader gave it, whatever was printed.
  const int result = ReadInstallLog(logPath, appDir, log, machine, ui, reading);
  const bool refused = PrintRefusal(ui, messageText, out);
  // With --message and a refusal, only the caption and message lines come out.
  if (!refused && messageOnly) out << "no message\n";
  if (!refused && !messageOnly) {
    DumpInstallLog(log, appDir, out);
    // What the reader left out, as the uninstaller's action log would note it.
    for (const auto& [line, reason] : ui.dropped) out << "left out " << QuotedText(line) << " " << reason << "\n";
  }
  return result;
}

int RunLogPlan(const std::string& logPath, PlanKind kind, LogMachine& machine,
               const std::function<std::string(int)>& messageText, const SystemFacts& facts,
               UninstallMachines& preview, RepairMachine& previewRepair, const FailureReason& reason,
               const PlanJudges& judges, std::ostream& out, const ReadingSettings& reading) {
  InstallLog log;
  std::string appDir;
  FakeReaderUi ui;
  const int result = ReadInstallLog(logPath, appDir, log, machine, ui, reading);
  // The preview runs only for a log that was read with no refusal. A refusal that came with a zero
  // result still returns 1.
  if (PrintRefusal(ui, messageText, out) || result != 0) return result != 0 ? result : 1;
  RunPreview(log, logPath, kind, facts, preview, previewRepair, reason, judges, out);
  return 0;
}

}  // namespace dellwyn
