#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dellwyn {

// The number of the log section a line came from (1-based, compared unsigned).
using InstallNumber = std::uint16_t;

// Installation number given to the log's own directory so that every removal takes it.
constexpr InstallNumber kLogDirectoryInstall = 0x7FFF;

// Registry root numbers as the log writes them.
enum RegistryRoot : std::uint32_t {
  kClassesRoot = 0,
  kCurrentUser = 1,
  kLocalMachine = 2,
  kUsers = 3,
  kCurrentConfig = 4,
};

// Registry type numbers as the log writes them.
enum RegistryType : std::uint32_t {
  kRegString = 0,
  kRegExpandString = 1,
  kRegMultiString = 2,
  kRegDword = 3,
  kRegBinary = 4,
};

// A file the installation copied, overwrote or made as a shortcut. The same record kind
// holds system files and the files kept only for the repair check.
struct FileItem {
  std::string path;
  std::string backupPath;               // empty: no backup copy
  std::string stamp;                    // text after the line's first bar, as written
  std::optional<std::string> linkInfo;  // the "Link Info: " text of a shortcut
  bool selected = false;
  bool removeOnly = false;  // nothing to put back: removing is all there is to do
  InstallNumber selfRegInstall = 0;
  InstallNumber deviceInstall = 0;
  InstallNumber lastInstall = 0;
  InstallNumber backupInstall = 0;
  InstallNumber stampInstall = 0;
  InstallNumber countedInstall = 0;
  std::uint32_t sharedCount = 0;
};
using SystemFileItem = FileItem;
using CheckFileItem = FileItem;  // only path, stamp, linkInfo and lastInstall are used

struct DirItem {
  std::string path;  // ends in a backslash unless it is a "File Tree: " wildcard pattern
  bool selected = false;
  InstallNumber treeInstall = 0;
  InstallNumber madeInstall = 0;
};

struct EditItem {
  std::string path;
  std::string backupPath;
  InstallNumber lastInstall = 0;
};

struct ServiceItem {
  std::string name;
  bool selected = false;
  InstallNumber lastInstall = 0;
};

struct IniFileItem {
  std::string path;
  bool selected = false;
  InstallNumber lastInstall = 0;
};

struct IniEntryItem {
  std::string file;
  std::string section;
  std::string key;
  std::string originalValue;   // before any installation; empty: the entry did not exist
  std::string latestOldValue;  // before the latest installation that changed it (rollback)
  bool selected = false;
  InstallNumber lastInstall = 0;  // the latest installation that changed it
};

struct IconItem {
  std::string group;
  std::string name;
  std::string command;  // the latest occurrence's
  bool selected = false;
  InstallNumber firstInstall = 0;
};

struct ExecuteItem {
  std::string program;
  std::string displayName;
  bool selected = false;
  InstallNumber lastInstall = 0;
};

struct RegTreeItem {
  std::string key;
  std::uint32_t root = kClassesRoot;
  bool selected = false;
  InstallNumber lastInstall = 0;
};

// A registry value the installation created.
struct RegValueItem {
  std::string key;
  std::string valueName;  // empty: the key's default value
  std::string rootText;   // the root number in decimal
  std::uint32_t root = kClassesRoot;
  bool selected = false;
  InstallNumber lastInstall = 0;
};

// A registry value that existed and was changed.
struct RegOldValueItem {
  std::string key;
  std::string valueName;
  std::string rootText;
  std::vector<std::string> originalData;  // the "RegDB Old: " lines of the first occurrence
  std::vector<std::string> latestOldData;  // the "RegDB Old: " lines of the latest occurrence
  std::uint32_t root = kClassesRoot;
  std::uint32_t type = kRegString;  // from the first occurrence
  bool selected = false;
  InstallNumber lastInstall = 0;
};

// One accepted "RegDB Key: " group, in file order (repair writes them again).
struct RegLogEntry {
  bool changed = false;             // the group had "RegDB Old: " lines
  std::uint32_t type = kRegString;  // set only when not changed
  std::size_t item = 0;             // index into regOldValues when changed, else regValues
  std::string valueText;            // the first "RegDB Val: " value
  std::vector<std::string> valueLines;  // every "RegDB Val: " value of the group, in order
};

// What the installation log says, as the reader leaves it for the wizard and the engine.
struct InstallLog {
  std::string title;
  InstallNumber installCount = 0;
  // The "Source: " value of each section by installation number; index 0 is not used.
  std::vector<std::optional<std::string>> sources;
  bool repairPossible = false;
  std::uint64_t latestInstallOffset = 0;  // where the latest section's header line begins
  std::string latestInstallHeader;        // that line as read (a rollback checks it is still there)
  std::string mifName;
  std::string manufacturer;
  std::string product;
  std::string version;
  std::string serialNumber;
  std::optional<std::string> perUserId;
  std::string userProfilesPrefix = "*";  // "*" matches no path
  std::string commonProfilePrefix = "*";
  bool deleteInUse = false;
  bool restorePointWanted = false;
  std::optional<std::string> subsystemName;
  bool subsystemSelected = false;
  bool anyBackup = false;

  std::vector<FileItem> files;
  std::vector<SystemFileItem> systemFiles;
  std::vector<CheckFileItem> checkFiles;
  std::vector<DirItem> dirs;
  std::vector<EditItem> edits;
  std::vector<ServiceItem> services;
  std::vector<IniFileItem> iniFiles;
  std::vector<IniEntryItem> iniEntries;
  std::vector<IconItem> icons;
  std::vector<ExecuteItem> executes;
  std::vector<RegTreeItem> regTrees;
  std::vector<RegValueItem> regValues;
  std::vector<RegOldValueItem> regOldValues;
  std::vector<RegLogEntry> regLog;
};

}  // namespace dellwyn
