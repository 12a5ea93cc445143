// The repair: every logged file checked against its stamp, shortcuts made again, registry
// values written again, components registered again, and the files that are missing,
// damaged or (with the user's consent) newer handed in lists to the installation program
// of their installation, one list per installation program.
#pragma once

#include <cstdint>
#include <string>

#include "log/core/install_log.h"
#include "engine/repair/core/repair_machine.h"
#include "engine/run/core/uninstall_driver.h"

namespace dellwyn {

// The progress line's first line while the repair runs.
constexpr char kCheckingText[] = "Checking:\r\n";

// Repairs the installation of `log` with the facts, choices and Cancel flag of `settings`:
// sets up the progress page unless it is up already and moves its bar. The log model is not
// changed. Returns what the repair brought about.
WorkOutcome RunRepair(const InstallLog& log, UninstallMachines& machines, RepairMachine& repair,
                     const RunSettings& settings);

// The sum of the record counts the repair's bar goes through (of the kinds whose rows in
// record_kinds.h count for the repair); 1 for a log without them.
long RepairProgressTotalOf(const InstallLog& log);

// The source text of a "Source: " line split into the installation program's path (up to
// the first bar, without one blank before it) and the signature it must have (after the
// bar, leading blanks skipped). A text without a bar is all path.
struct InstallationSource {
  std::string path;
  std::string signature;
};
InstallationSource SplitSourceText(const std::string& text);

}  // namespace dellwyn
