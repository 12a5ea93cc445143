#pragma once

#include "install_log.h"
#include "status_report.h"

namespace dellwyn {

// How the end of a run was reported to the software-management system.
enum class StatusReportOutcome {
  NotWanted,    // the log names no report
  ByLibrary,    // "ismif32.dll" took the report
  FileWritten,  // the report file was written to the Windows directory
  NotWritten,   // the report file could not be created or written; nobody is told
};

// Reports the run's end for the log's "Uninstall MIF: " name: through the management system's
// library when it is installed and accepts the call, else as a file of that name in the
// Windows directory, stamped with the date given or the local time now.
StatusReportOutcome WriteStatusReport(const InstallLog& log);
StatusReportOutcome WriteStatusReport(const InstallLog& log, const ReportDate& date);

}  // namespace dellwyn
