// The installation that the uninstall benchmark removes again and again: small files with
// some content in directories of their own under a scratch folder (on C:), registry values
// under a scratch key under HKEY_CURRENT_USER (some created, some changed), entries in a
// scratch INI file beside the installation (some created, some changed), and the INSTALL.LOG
// that records all of it in one section, in the installation's top directory. It is told and
// laid out as every installation of the tests and tools is (tools/installation).
//
// The log may list the same files in one of several orders (LogOrder); what lies on disk is
// the same in every order, byte for byte, so that a removal's time in one order can be held
// against its time in another.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "logged_installation.h"

namespace uninstall_bench {

// The benchmark's own scratch areas; nothing else on the machine is touched.
extern const char kDefaultScratchFolder[];  // C:\DellwynBench
extern const char kScratchRegistryKey[];    // under HKEY_CURRENT_USER

// The order in which the log lists the installed files.
enum class LogOrder {
  // Directory by directory, each directory's files together (as a tidy installer logs).
  Grouped,
  // File i in directory i mod DIRECTORIES: each record in another directory than the one before.
  Interleaved,
  // Runs of 1 to 8 records in one directory, then another directory, picked at random among
  // those with files left (so directories come back, as a later section of an upgrade visits
  // them again): a fixed pseudo-random sequence, the same in every run.
  RealLike,
};
constexpr LogOrder kLogOrders[] = {LogOrder::Grouped, LogOrder::Interleaved, LogOrder::RealLike};

// "grouped", "interleaved", "real-like": as the programs' command lines spell them.
const char* LogOrderName(LogOrder order);
std::optional<LogOrder> LogOrderNamed(const std::string& name);

struct InstallationShape {
  int directories = 100;        // below the top directory, each holding the same number of files
  int filesPerDirectory = 100;
  int createdRegistryKeys = 20;  // each with createdValuesPerKey values of its own
  int createdValuesPerKey = 10;
  int changedRegistryValues = 100;  // existed before the installation, in a key that stays
  int iniSections = 10;
  int createdIniEntriesPerSection = 20;
  int changedIniEntriesPerSection = 10;

  int Files() const { return directories * filesPerDirectory; }
  int RegistryValues() const { return createdRegistryKeys * createdValuesPerKey + changedRegistryValues; }
  int IniEntries() const { return iniSections * (createdIniEntriesPerSection + changedIniEntriesPerSection); }
};

// What a removal left that it should have taken away or put back.
struct Leftovers {
  int files = 0;
  int directories = 0;
  bool log = false;
  int createdRegistryValues = 0;    // still there
  int changedRegistryValues = 0;    // not back to their data before the installation
  int createdIniEntries = 0;        // still there
  int changedIniEntries = 0;        // not back to their value before the installation

  bool FilesAndDirectories() const { return files || directories || log; }
  bool RegistryAndIni() const {
    return createdRegistryValues || changedRegistryValues || createdIniEntries || changedIniEntries;
  }
  // "3 files, 1 directory, ..." or "nothing".
  std::string Describe() const;
};

class BenchInstallation {
 public:
  // `folder` (without a trailing backslash) holds the installation and the INI file.
  BenchInstallation(const std::string& folder, const InstallationShape& shape, LogOrder order = LogOrder::Grouped);

  const InstallationShape& shape() const { return shape_; }
  LogOrder order() const { return order_; }
  // What the removal loops (bare_removal, floor_removal) are given after their program's name
  // to know this installation: "FOLDER DIRECTORIES FILES-PER-DIRECTORY ORDER".
  std::string LoopArguments() const;
  std::string TopDirectory() const;  // without a trailing backslash
  std::string LogPath() const;
  // Every installed file in the order the log lists it (the log itself not included).
  const std::vector<std::string>& Files() const { return files_; }
  // Every directory the installation made, parents first, the top directory first of all.
  const std::vector<std::string>& Directories() const { return directories_; }

  // Clears the scratch areas of anything left from before and lays the installation out with
  // its log. False, with a reason, when something could not be written.
  bool LayOut(std::string& error) const;
  Leftovers Check() const;
  // Empties the scratch folder (which stays: it may be a link to another file system) and
  // removes the scratch registry key with everything in it.
  void ClearScratchAreas() const;
  // The same, and the scratch folder itself goes.
  void RemoveScratchAreas() const;

 private:
  std::string IniPath() const;
  void CheckRegistry(Leftovers& left) const;
  void CheckIniFile(Leftovers& left) const;

  std::string folder_;
  InstallationShape shape_;
  LogOrder order_;
  std::vector<std::string> files_;
  std::map<std::string, int> fileNumbers_;  // by path: what each file holds
  std::vector<std::string> directories_;
  std::vector<dellwyn::installation::Section> sections_;
};

// The installation a removal loop's command line names (LoopArguments): none when the line
// does not name one.
std::optional<BenchInstallation> LoopInstallation(int argc, char** argv);

}  // namespace uninstall_bench
