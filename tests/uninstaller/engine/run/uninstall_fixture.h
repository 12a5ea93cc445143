// An uninstall against fake machines: the log is built record by record, the run's
// choices are set, and every machine remembers what it was asked to do.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_machines.h"
#include "engine/run/core/uninstall_driver.h"

namespace dellwyn::testing {

// A file the installation copied where none was (removing it is all there is to undo).
inline FileItem NewFile(const std::string& path, InstallNumber install) {
  FileItem file;
  file.path = path;
  file.removeOnly = true;
  file.lastInstall = install;
  file.backupInstall = install;
  return file;
}

// A file the installation copied over an older one, which it kept as a backup.
inline FileItem ReplacedFile(const std::string& path, const std::string& backup, InstallNumber install) {
  FileItem file = NewFile(path, install);
  file.removeOnly = false;
  file.backupPath = backup;
  return file;
}

// A file the installation counted as shared (one count per installation that counted it).
inline FileItem SharedFile(const std::string& path, InstallNumber install, std::uint32_t counts) {
  FileItem file = NewFile(path, install);
  file.countedInstall = install;
  file.sharedCount = counts;
  return file;
}

inline DirItem MadeDirectory(const std::string& path, InstallNumber made, InstallNumber tree = 0) {
  DirItem dir;
  dir.path = path;
  dir.madeInstall = made;
  dir.treeInstall = tree;
  return dir;
}

inline RegValueItem CreatedValue(const std::string& key, const std::string& name, InstallNumber install) {
  RegValueItem value;
  value.root = kCurrentUser;
  value.rootText = "1";
  value.key = key;
  value.valueName = name;
  value.lastInstall = install;
  return value;
}

inline RegOldValueItem ChangedValue(const std::string& key, const std::string& name, const std::string& original,
                                    const std::string& latestOld, InstallNumber install) {
  RegOldValueItem value;
  value.root = kCurrentUser;
  value.rootText = "1";
  value.key = key;
  value.valueName = name;
  value.originalData = {original};
  value.latestOldData = {latestOld};
  value.lastInstall = install;
  return value;
}

inline RegTreeItem CreatedTree(const std::string& key, InstallNumber install) {
  RegTreeItem tree;
  tree.root = kCurrentUser;
  tree.key = key;
  tree.lastInstall = install;
  return tree;
}

inline IniEntryItem IniEntry(const std::string& file, const std::string& key, const std::string& original,
                             const std::string& latestOld, InstallNumber last) {
  IniEntryItem entry;
  entry.file = file;
  entry.section = "Main";
  entry.key = key;
  entry.originalValue = original;
  entry.latestOldValue = latestOld;
  entry.lastInstall = last;
  return entry;
}

inline IniFileItem IniFile(const std::string& path, InstallNumber install) {
  IniFileItem file;
  file.path = path;
  file.lastInstall = install;
  return file;
}

inline ServiceItem Service(const std::string& name, InstallNumber install) {
  ServiceItem service;
  service.name = name;
  service.lastInstall = install;
  return service;
}

inline ExecuteItem Program(const std::string& program, InstallNumber install, const std::string& displayName = "") {
  ExecuteItem item;
  item.program = program;
  item.displayName = displayName;
  item.lastInstall = install;
  return item;
}

inline IconItem Icon(const std::string& group, const std::string& name, InstallNumber first) {
  IconItem icon;
  icon.group = group;
  icon.name = name;
  icon.command = "C:\\APP\\" + name + ".EXE";
  icon.firstInstall = first;
  return icon;
}

template <typename List, typename Item>
bool Contains(const List& list, const Item& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

class UninstallTest : public ::testing::Test, protected FakeMachines {
 protected:
  static constexpr char kLogPath[] = "C:\\APP\\INSTALL.LOG";
  static constexpr char kLauncherKey[] = "Software\\Marlet Solutions\\Marlet Installation System\\Repair\\C:/APP/INSTALL.LOG";

  void SetUp() override {
    log.title = "Demo";
    log.installCount = 1;
    files.AddFile(kLogPath, "*** Installation Started\r\n");
    registry.AddKey(kLocalMachine, kLauncherKey);
    // The program manager has one group, with one item the installation did not add.
    dde.replies["GROUPS"] = "Demo\r\n";
    dde.replies["Demo"] =
        "\"Demo\",C:\\WINDOWS\\DEMO.GRP,3,0\r\n"
        "\"App\",\"C:\\APP\\App.EXE\",,C:\\APP\\App.EXE,0,0,0\r\n"
        "\"Help\",\"C:\\APP\\Help.EXE\",,C:\\APP\\Help.EXE,0,0,0\r\n"
        "\"Canary\",\"C:\\OTHER.EXE\",,C:\\OTHER.EXE,0,0,0\r\n";
  }

  void Uninstall(UninstallMethod method, bool rollback = false) {
    choices.method = method;
    choices.rollback = rollback;
    UninstallMachines machines = Machines();
    outcome = RunUninstall(log, kLogPath, machines, Settings());
  }

  // True when the file machine was asked to delete the path (now or at the next start).
  bool Deleted(const std::string& path) const {
    return Contains(files.changes, "delete " + path) || Contains(files.changes, "schedule " + path + " -> ");
  }
  bool DirectoryRemoved(const std::string& path) const { return Contains(files.changes, "rmdir " + path); }
  bool ProgramRan(const std::string& program, const std::string& arguments) const {
    return Contains(host.journal, "run " + program + " | " + arguments);
  }
  bool LauncherKeyDeleted() const { return !registry.HasKey(kLocalMachine, kLauncherKey); }

  InstallLog log;
  WorkOutcome outcome;  // of the last Uninstall
};

}  // namespace dellwyn::testing
