#include "installation.h"

#include <cstring>

namespace dellwyn::testing {
namespace {

constexpr char kEnd[] = "\r\n";

std::string LittleEndian(std::uint32_t number) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
  return bytes;
}

// Lines of the registry groups: the value's data, name, type and root.
void ValueLines(std::string& text, const char* dataPrefix, const std::vector<std::string>& texts) {
  for (const std::string& data : texts) text += dataPrefix + data + kEnd;
}

void RegistryGroup(std::string& text, std::uint32_t root, const std::string& key, const std::string& name,
                   const RegData& data) {
  text += "RegDB Key: " + key + kEnd;
  ValueLines(text, "RegDB Val: ", data.texts);
  // An absent name line names the key's default value.
  if (!name.empty()) text += "RegDB Name: " + name + kEnd;
  text += "RegDB Type: " + std::to_string(data.typeNumber) + kEnd;
  text += "RegDB Root: " + std::to_string(root) + kEnd;
}

struct LineWriter {
  std::string& text;

  void operator()(const FileRecord& r) const {
    if (!r.counted) text += std::string("Shared DLL counter ignored:") + kEnd;
    text += (r.overwrite ? "File Overwrite: " : "File Copy: ") + r.path + kEnd;
    if (!r.backup.empty()) text += "Backup Copy: " + r.backup + kEnd;
    if (r.selfRegisters) text += "Self-Register: " + r.path + kEnd;
  }
  void operator()(const MadeDirRecord& r) const { text += "Made Dir: " + r.path + kEnd; }
  void operator()(const FileTreeRecord& r) const { text += "File Tree: " + r.path + "\\*.*" + kEnd; }
  void operator()(const CreatedValueRecord& r) const { RegistryGroup(text, r.root, r.key, r.name, r.data); }
  void operator()(const ChangedValueRecord& r) const {
    RegistryGroup(text, r.root, r.key, r.name, r.data);
    ValueLines(text, "RegDB Old: ", r.old.texts);
  }
  void operator()(const TreeRecord& r) const {
    text += "RegDB Tree: " + r.key + kEnd;
    text += "RegDB Root: " + std::to_string(r.root) + kEnd;
  }
  void operator()(const IniFileRecord& r) const {
    text += "INI New: " + r.path + kEnd;
    text += "INI File: " + r.path + kEnd;
  }
  void operator()(const IniEntryRecord& r) const {
    text += "INI File: " + r.file + kEnd;
    text += "INI Sect: " + r.section + kEnd;
    text += "INI Item: " + r.key + kEnd;
    text += "INI Val: " + r.value + kEnd;
    if (r.old) text += "INI Old: " + *r.old + kEnd;
  }
  void operator()(const ServiceRecord& r) const { text += "Create Service: " + r.name + kEnd; }
  void operator()(const ExecuteRecord& r) const {
    text += "Execute Path: " + r.program + (r.arguments.empty() ? "" : " " + r.arguments) + kEnd;
    if (!r.displayName.empty()) text += "Execute Name: " + r.displayName + kEnd;
  }
  void operator()(const IconRecord& r) const {
    text += "Icon Group: " + r.group + kEnd;
    text += "Icon Name: " + r.name + kEnd;
    text += "Icon Cmd: " + r.command + kEnd;
  }
  void operator()(const PlainLine& r) const { text += r.text + kEnd; }
};

}  // namespace

RegData Sz(const std::string& text) { return RegData{0, {text}, State{REG_SZ, text + '\0'}}; }

RegData ExpandSz(const std::string& text) { return RegData{1, {text}, State{REG_EXPAND_SZ, text + '\0'}}; }

RegData MultiSz(const std::vector<std::string>& texts) {
  // Each text with its zero, and the empty text that closes the list, as the registry keeps
  // a well-formed list.
  std::string bytes;
  for (const std::string& text : texts) bytes += text + '\0';
  bytes += '\0';
  return RegData{2, texts, State{REG_MULTI_SZ, bytes}};
}

RegData Dword(std::int32_t number) {
  return RegData{3, {std::to_string(number)}, State{REG_DWORD, LittleEndian(static_cast<std::uint32_t>(number))}};
}

RegData Binary(const std::string& text, const std::string& bytes) {
  return RegData{4, {text}, State{REG_BINARY, bytes}};
}

State Text(const std::string& text) { return State{0, text}; }

Section& Section::Line(const std::string& text) {
  records_.push_back(PlainLine{text});
  return *this;
}

Section& Section::MadeDir(const std::string& path) {
  records_.push_back(MadeDirRecord{path});
  return *this;
}

Section& Section::FileTree(const std::string& path) {
  records_.push_back(FileTreeRecord{path});
  return *this;
}

Section& Section::File(const std::string& path) { return File(FileRecord{path}); }

Section& Section::File(FileRecord record) {
  records_.push_back(std::move(record));
  return *this;
}

Section& Section::FileWithBackup(const std::string& path, const std::string& backup) {
  FileRecord record{path};
  record.backup = backup;
  return File(record);
}

Section& Section::OverwrittenFile(const std::string& path, const std::string& backup) {
  FileRecord record{path};
  record.overwrite = true;
  record.backup = backup;
  return File(record);
}

Section& Section::SelfRegisteringFile(const std::string& path, const std::string& image) {
  FileRecord record{path};
  record.selfRegisters = true;
  record.image = image;
  return File(record);
}

Section& Section::ProgramFile(const std::string& path, const std::string& image) {
  FileRecord record{path};
  record.image = image;
  return File(record);
}

Section& Section::CreatedValue(std::uint32_t root, const std::string& key, const std::string& name, RegData data) {
  records_.push_back(CreatedValueRecord{root, key, name, std::move(data)});
  return *this;
}

Section& Section::ChangedValue(std::uint32_t root, const std::string& key, const std::string& name, RegData old,
                               RegData data) {
  records_.push_back(ChangedValueRecord{root, key, name, std::move(old), std::move(data)});
  return *this;
}

Section& Section::Tree(std::uint32_t root, const std::string& key) {
  records_.push_back(TreeRecord{root, key});
  return *this;
}

Section& Section::IniFile(const std::string& path) {
  records_.push_back(IniFileRecord{path});
  return *this;
}

Section& Section::IniEntry(const std::string& file, const std::string& section, const std::string& key,
                           const std::string& value, std::optional<std::string> old) {
  records_.push_back(IniEntryRecord{file, section, key, value, std::move(old)});
  return *this;
}

Section& Section::Service(const std::string& name, const std::string& program) {
  records_.push_back(ServiceRecord{name, program});
  return *this;
}

Section& Section::Execute(const std::string& program, const std::string& arguments, const std::string& displayName) {
  records_.push_back(ExecuteRecord{program, arguments, displayName});
  return *this;
}

Section& Section::Icon(const std::string& group, const std::string& name, const std::string& command) {
  records_.push_back(IconRecord{group, name, command});
  return *this;
}

std::string Section::Text() const {
  std::string text = characterSet_ == CharacterSet::Ansi ? "***  " : "*** ";
  text += std::string("Installation Started 05/01/2026 10:00 ***") + kEnd;
  text += "Title: " + title_ + kEnd;
  const LineWriter writer{text};
  for (const Record& record : records_) std::visit(writer, record);
  return text;
}

Installation::Installation(ScratchArea& area, std::string logPath) : area_(area), logPath_(std::move(logPath)) {}

Section& Installation::NewSection(const std::string& title, Section::CharacterSet characterSet) {
  sections_.emplace_back(title, characterSet);
  return sections_.back();
}

void Installation::UnloggedFile(const std::string& path) { unloggedFiles_.insert(path); }
void Installation::NothingElseIn(const Item& directoryOrKey) { nothingElseIn_.insert(directoryOrKey); }
void Installation::SharedCount(const std::string& filePath, const RegData& count) {
  sharedCounts_.emplace_back(filePath, count);
}
void Installation::LauncherKey() { launcherKey_ = true; }
void Installation::PerUserManager(const std::string& program) { perUserManager_ = program; }

std::string Installation::LogText(std::size_t sections) const {
  std::string text;
  for (std::size_t i = 0; i < sections && i < sections_.size(); ++i) text += sections_[i].Text();
  return text;
}

std::string Installation::LauncherKeyPath() const {
  std::string name = logPath_;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return "Software\\Marlet Solutions\\Marlet Installation System\\Repair\\" + name;
}

std::optional<State> Installation::LaidOut(const Item& item) const {
  const auto found = laidOut_.find(item);
  return found == laidOut_.end() ? std::nullopt : std::optional<State>(found->second);
}

std::map<std::string, std::string> Installation::ProgramManagerReplies() const {
  struct Group {
    std::string name;
    std::vector<IconRecord> icons;
  };
  std::vector<Group> groups;
  for (const Section& section : sections_) {
    for (const Record& record : section.records()) {
      const IconRecord* icon = std::get_if<IconRecord>(&record);
      if (!icon) continue;
      Group* group = nullptr;
      for (Group& g : groups) {
        if (SameText(g.name, icon->group)) group = &g;
      }
      if (!group) group = &groups.emplace_back(Group{icon->group, {}});
      // A later line for the same item changes its command, as reinstalling it would.
      IconRecord* same = nullptr;
      for (IconRecord& i : group->icons) {
        if (SameText(i.name, icon->name)) same = &i;
      }
      if (same) {
        same->command = icon->command;
      } else {
        group->icons.push_back(*icon);
      }
    }
  }
  std::map<std::string, std::string> replies;
  std::string list;
  for (const Group& group : groups) {
    list += group.name + kEnd;
    std::string text = "\"" + group.name + "\",C:\\WINDOWS\\GROUP.GRP,7,0" + kEnd;
    for (const IconRecord& icon : group.icons) {
      text += "\"" + icon.name + "\",\"" + icon.command + "\",C:\\,,0,0,0" + kEnd;
    }
    text += std::string("\"") + kCanaryName + "\",\"NOTEPAD.EXE NOT-LOGGED.TXT\",C:\\,,0,0,0" + kEnd;
    replies[group.name] = text + '\0';
  }
  replies["GROUPS"] = list + '\0';
  return replies;
}

}  // namespace dellwyn::testing
