/*
 * Tells whether Wine failed to start a run of Dellwyn.exe by checking whether its action log grew.
 * The constructor reads the run's arguments as Dellwyn does and notes the log's size before the
 * run; WineFailedToStart compares that size once the run has ended, and StartAgain reports each
 * failed attempt.
 */
#include "wine_start_win32.h"

#include <cstdio>

#include "wizard/startup/core/command_line.h"

namespace dellwyn::testing {
namespace {

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  // The high and low halves are joined into one 64-bit size. -1 means the file cannot be read,
  // which is also what sizeBefore_ holds when no log existed yet, so a log still missing after the
  // run counts as unchanged.
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

DellwynStart::DellwynStart(const std::string& arguments) {
  // Read as Dellwyn reads it; the log path and the program's folder play no part here.
  const CommandLine line = ParseCommandLine(arguments, "C:\\", [](const std::string&) { return false; });
  if (!line.switches.actionLogPath) return;
  actionLog_ = *line.switches.actionLogPath;
  sizeBefore_ = FileSize(actionLog_);
}

bool DellwynStart::WineFailedToStart(DWORD exitCode) const {
  return !actionLog_.empty() && exitCode >= 0x80000000u && FileSize(actionLog_) == sizeBefore_;
}

bool DellwynStart::StartAgain(const std::string& what, DWORD exitCode, int attempt) {
  const bool again = attempt < kWineStartAttempts;
  std::printf("Wine failed to start %s (attempt %d of %d): status 0x%08lX before the program wrote its action log; %s\n",
              what.c_str(), attempt, kWineStartAttempts, static_cast<unsigned long>(exitCode),
              again ? "starting it again" : "giving up");
  std::fflush(stdout);
  return again;
}

}  // namespace dellwyn::testing
