#pragma once

#include "log/core/install_log.h"
#include "wizard/startup/messages_win32.h"
#include "wizard/startup/core/run_state.h"
#include "wizard/run_end/core/status_report.h"

namespace dellwyn {

// How the end of a run was reported to the software-management system.
enum class StatusReportOutcome {
  NotWanted,    // the log names no report
  Refused,      // the log's name is not a bare file name: nothing is written, nobody is called
  ByLibrary,    // "ismif32.dll" took the report
  FileWritten,  // the report file was written to the Windows directory
  NotWritten,   // the report file could not be created or written; nobody is told
};

// Reports the end of `run` for the log's "Uninstall MIF: " name: through the management
// system's library (from the system directory only) when it is installed and accepts the
// call, else as a file of that name in the Windows directory, from the template `settings`
// give, stamped with the date given or the local time now. A name that is not a bare file
// name is refused before anything happens.
StatusReportOutcome WriteStatusReport(const InstallLog& log, const RunState& run, const SettingsFile& settings);
StatusReportOutcome WriteStatusReport(const InstallLog& log, const RunState& run, const SettingsFile& settings,
                                      const ReportDate& date);

}  // namespace dellwyn
