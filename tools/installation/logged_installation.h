// An installation told as its log tells it: sections (one run of the installation program
// each) of records of every kind the installation log knows, and the log's text written from
// them. The end-to-end tests, the demo installation, the benchmarks and the log generator all
// describe their installations this way; installation_layout_win32.h lays one out on a
// machine. Portable: the log generator builds in the host tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dellwyn::installation {

// What a registry value or a file holds: the registry type (0 for a file) and the bytes.
struct State {
  std::uint32_t type = 0;
  std::string bytes;
  bool operator==(const State& other) const { return type == other.type && bytes == other.bytes; }
  bool operator!=(const State& other) const { return !(*this == other); }
};

// Registry data as the log writes it, and as the registry holds it.
struct RegData {
  int typeNumber = 0;              // "RegDB Type: ", the log's type number
  std::vector<std::string> texts;  // one "RegDB Val: " or "RegDB Old: " line each
  State stored;                    // the value's registry type and bytes
};
RegData Sz(const std::string& text);
RegData ExpandSz(const std::string& text);
RegData MultiSz(const std::vector<std::string>& texts);
RegData Dword(std::int32_t number);
// `text` as the log writes it ("0A 1b FF"), `bytes` as the registry holds it.
RegData Binary(const std::string& text, const std::string& bytes);

// A file line: "File Copy: ", or "File Overwrite: " for a file that was there before.
struct FileRecord {
  explicit FileRecord(std::string filePath) : path(std::move(filePath)) {}
  std::string path;
  std::string stamp;           // "date | time | 1 | size | crc" after the path; empty: none
  std::string backup;          // "Backup Copy: " (the file as it was before); empty: none
  bool overwrite = false;      // "File Overwrite: "
  bool counted = true;         // false: "Shared DLL counter ignored:" before the line
  bool selfRegisters = false;  // "Self-Register: " after the line
  std::string image;           // a program or library copied into place; empty: contents of its own
};

struct MadeDirRecord { std::string path; };
// "File Tree: " with the directory and "\*.*": a directory installed with all it holds.
struct FileTreeRecord { std::string path; };
// Which lines of a registry group the log holds besides the key and the data: an absent
// name line names the key's default value, an absent type line means text, an absent root
// line root 0.
struct RegLines {
  bool type = true;
  bool root = true;
};
struct CreatedValueRecord {
  std::uint32_t root;
  std::string key;
  std::string name;
  RegData data;
  RegLines lines;
};
struct ChangedValueRecord {
  std::uint32_t root;
  std::string key;
  std::string name;
  RegData old;
  RegData data;
  RegLines lines;
};
struct TreeRecord { std::uint32_t root; std::string key; };
struct IniFileRecord { std::string path; };
struct IniEntryRecord {
  std::string file;
  std::string section;
  std::string key;
  std::string value;
  std::optional<std::string> old;  // "INI Old: "; none: the entry is new
};
// "Create Service: ": a running service, of a program copied to `program` or, when that is
// empty, of one that stays where it is.
struct ServiceRecord { std::string name; std::string program; };
// "Execute Path: " with the program, a space and the arguments when there are any.
struct ExecuteRecord { std::string program; std::string arguments; std::string displayName; };
struct IconRecord { std::string group; std::string name; std::string command; };
// "Shell Link: " and its "Link Info: ": a shortcut file to `target`.
struct ShellLinkRecord { std::string path; std::string target; std::string workingDirectory; };
// A line written as it stands ("Per-User ID: {...}", "Delete in-use files: On").
struct PlainLine { std::string text; };

using Record = std::variant<FileRecord, MadeDirRecord, FileTreeRecord, CreatedValueRecord, ChangedValueRecord,
                            TreeRecord, IniFileRecord, IniEntryRecord, ServiceRecord, ExecuteRecord, IconRecord,
                            ShellLinkRecord, PlainLine>;

// One run of the installation program.
class Section {
 public:
  enum class CharacterSet { Oem, Ansi };  // the header's "*** " or "***  "
  // `started` is the header's date and time, as "MM/DD/YYYY hh:mm".
  Section(std::string title, CharacterSet characterSet, std::string started = "05/01/2026 10:00")
      : title_(std::move(title)), characterSet_(characterSet), started_(std::move(started)) {}

  Section& Line(const std::string& text);
  Section& MadeDir(const std::string& path);
  Section& FileTree(const std::string& path);
  Section& File(const std::string& path);
  Section& File(FileRecord record);
  Section& FileWithBackup(const std::string& path, const std::string& backup);
  // "File Overwrite: " with its backup: a file of the machine that the installation replaced.
  Section& OverwrittenFile(const std::string& path, const std::string& backup);
  // A copy of `image` (a component) that registers itself.
  Section& SelfRegisteringFile(const std::string& path, const std::string& image);
  // A copy of the program `image`, such as the uninstaller itself.
  Section& ProgramFile(const std::string& path, const std::string& image);
  Section& CreatedValue(std::uint32_t root, const std::string& key, const std::string& name, RegData data,
                        RegLines lines = {});
  Section& ChangedValue(std::uint32_t root, const std::string& key, const std::string& name, RegData old,
                        RegData data, RegLines lines = {});
  Section& Tree(std::uint32_t root, const std::string& key);
  Section& IniFile(const std::string& path);
  Section& IniEntry(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value, std::optional<std::string> old = std::nullopt);
  Section& Service(const std::string& name, const std::string& program = std::string());
  Section& Execute(const std::string& program, const std::string& arguments, const std::string& displayName);
  Section& Icon(const std::string& group, const std::string& name, const std::string& command);
  Section& ShellLink(const std::string& path, const std::string& target, const std::string& workingDirectory);

  // The section as the log holds it, lines ended by CR LF.
  std::string Text() const;
  const std::string& title() const { return title_; }
  const std::vector<Record>& records() const { return records_; }
  std::vector<Record>& records() { return records_; }

 private:
  std::string title_;
  CharacterSet characterSet_;
  std::string started_;
  std::vector<Record> records_;
};

// The log of the first `count` sections (all of them by default).
std::string LogText(const std::vector<Section>& sections, std::size_t count = SIZE_MAX);

// The launcher key of a log under HKEY_LOCAL_MACHINE: named after the log's path, every
// backslash written as "/".
std::string LauncherKeyPath(const std::string& logPath);

}  // namespace dellwyn::installation
