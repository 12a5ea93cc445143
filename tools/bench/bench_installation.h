// The installation that the uninstall benchmark removes again and again: small files with
// some content in directories of their own under a scratch folder (on C:), registry values
// under a scratch key under HKEY_CURRENT_USER (some created, some changed), entries in a
// scratch INI file beside the installation (some created, some changed), and the INSTALL.LOG
// that records all of it in one section, in the installation's top directory. It is told and
// laid out as every installation of the tests and tools is (tools/installation).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "logged_installation.h"

namespace uninstall_bench {

// The benchmark's own scratch areas; nothing else on the machine is touched.
extern const char kDefaultScratchFolder[];  // C:\DellwynBench
extern const char kScratchRegistryKey[];    // under HKEY_CURRENT_USER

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
  BenchInstallation(const std::string& folder, const InstallationShape& shape);

  const InstallationShape& shape() const { return shape_; }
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
  std::vector<std::string> files_;
  std::map<std::string, int> fileNumbers_;  // by path: what each file holds
  std::vector<std::string> directories_;
  std::vector<dellwyn::installation::Section> sections_;
};

}  // namespace uninstall_bench
