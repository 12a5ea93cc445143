// Whether a service is the installation's own, told by the program it runs: a service of the
// system or of another program may carry any name a log gives, but its program lies
// elsewhere.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "text/character_scan.h"
#include "engine/files/core/file_machine.h"
#include "log/core/install_log.h"

namespace dellwyn {

// The program a service's command line (its variables expanded) starts, as a full path:
//   - quoted: the text between the quotes;
//   - unquoted: as the system starts it, the shortest text up to a blank that names an
//     existing file (with ".exe" added to a name without an extension); when none exists,
//     the text up to the first blank;
//   - a driver's forms: "\??\" is taken off, "\SystemRoot\" and a relative path
//     ("System32\drivers\x.sys") are taken from the Windows directory.
// Nothing when the text names no program or a path without its drive ("\x.exe", "C:x.exe").
std::optional<std::string> ProgramOfCommandLine(const std::string& commandLine, const std::string& windowsDirectory,
                                                const std::function<bool(const std::string&)>& fileExists,
                                                const LeadBytes& leadBytes);

// The places where the log's installation put its programs: the files the log installed
// (a system file only when it is marked as the installation's own, as the removal of system
// files takes it) and everything below the directories it made or installs as trees. A
// directory that is or holds a protected folder, or that lies in the Windows directory,
// makes nothing below it the installation's: a log can name such a folder, but it did not
// make what the system keeps there. The reader's record of the log's own directory is not a
// made directory either. Paths are compared in long form, letter case ignored.
class InstallationPrograms {
 public:
  InstallationPrograms(const InstallLog& log, FileMachine& files, const LeadBytes& leadBytes);

  // True when the command line (variables expanded) starts one of those programs.
  bool Runs(const std::string& commandLine);

 private:
  void Gather();
  std::string LongForm(const std::string& path);
  bool MakesItsContentsOwn(const std::string& directory);

  const InstallLog& log_;
  FileMachine& files_;
  LeadBytes leadBytes_;
  bool gathered_ = false;
  std::vector<std::string> programs_;     // long form
  std::vector<std::string> directories_;  // long form, no trailing backslash
  std::string windowsDirectory_;
  std::vector<std::string> protected_;
};

}  // namespace dellwyn
