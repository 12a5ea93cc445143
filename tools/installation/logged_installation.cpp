/*
 * Builds installations out of records and writes them back as the text of their log. Each adder on
 * Section appends one alternative of the Record variant and returns the section, so calls chain.
 * Text writes the header and then passes every record, in the order it was added, to LineWriter
 * through std::visit; LineWriter appends that record's lines, each ended by CR LF. The RegData
 * makers pair the log's type number and text lines with the registry type and bytes the value
 * stores. LogText joins the texts of several sections, and LauncherKeyPath turns a log's path into
 * a key name.
 */
#include "logged_installation.h"

namespace dellwyn::installation {
namespace {

// Every line ends with this, the last line of a section too.
constexpr char kEnd[] = "\r\n";
// The registry's type numbers, the same on every platform.
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;
constexpr std::uint32_t kRegMultiSz = 7;

// The four bytes of a REG_DWORD, lowest first: 0x12345678 gives 78 56 34 12.
std::string LittleEndian(std::uint32_t number) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
  return bytes;
}

// One line for each text, in order; an empty vector writes nothing.
void ValueLines(std::string& text, const char* dataPrefix, const std::vector<std::string>& texts) {
  for (const std::string& data : texts) text += dataPrefix + data + kEnd;
}

// The lines of a registry group: the key, the value's data, name, type and root.
void RegistryGroup(std::string& text, std::uint32_t root, const std::string& key, const std::string& name,
                   const RegData& data, const RegLines& lines) {
  text += "RegDB Key: " + key + kEnd;
  ValueLines(text, "RegDB Val: ", data.texts);
  // An empty name writes no name line, which the log reads as the key's default value.
  if (!name.empty()) text += "RegDB Name: " + name + kEnd;
  // The log's own numbering, not the registry type in `stored`: Dword writes "RegDB Type: 3" while
  // the registry holds type 4.
  if (lines.type) text += "RegDB Type: " + std::to_string(data.typeNumber) + kEnd;
  if (lines.root) text += "RegDB Root: " + std::to_string(root) + kEnd;
}

// One overload for each alternative of Record, so std::visit accepts it. It appends to the
// caller's string through the reference.
struct LineWriter {
  std::string& text;

  void operator()(const FileRecord& r) const {
    // The counter line comes before the file line it belongs to.
    if (!r.counted) text += std::string("Shared DLL counter ignored:") + kEnd;
    // With a stamp, the line reads "File Copy: C:\\a.dll | " followed by the stamp.
    text += (r.overwrite ? "File Overwrite: " : "File Copy: ") + r.path + (r.stamp.empty() ? "" : " | " + r.stamp) +
            kEnd;
    if (!r.backup.empty()) text += "Backup Copy: " + r.backup + kEnd;
    if (r.selfRegisters) text += "Self-Register: " + r.path + kEnd;
  }
  void operator()(const MadeDirRecord& r) const { text += "Made Dir: " + r.path + kEnd; }
  // "C:\App" is written as "C:\App\*.*".
  void operator()(const FileTreeRecord& r) const { text += "File Tree: " + r.path + "\\*.*" + kEnd; }
  void operator()(const CreatedValueRecord& r) const { RegistryGroup(text, r.root, r.key, r.name, r.data, r.lines); }
  void operator()(const ChangedValueRecord& r) const {
    RegistryGroup(text, r.root, r.key, r.name, r.data, r.lines);
    // The old data's lines come after the whole group, after the root line too.
    ValueLines(text, "RegDB Old: ", r.old.texts);
  }
  void operator()(const TreeRecord& r) const {
    text += "RegDB Tree: " + r.key + kEnd;
    text += "RegDB Root: " + std::to_string(r.root) + kEnd;
  }
  void operator()(const IniFileRecord& r) const {
    // A new INI file takes two lines, both naming the same path.
    text += "INI New: " + r.path + kEnd;
    text += "INI File: " + r.path + kEnd;
  }
  void operator()(const IniEntryRecord& r) const {
    text += "INI File: " + r.file + kEnd;
    text += "INI Sect: " + r.section + kEnd;
    text += "INI Item: " + r.key + kEnd;
    text += "INI Val: " + r.value + kEnd;
    // An old value that is an empty string still writes "INI Old: " with nothing after it. Only a
    // missing old value leaves the line out.
    if (r.old) text += "INI Old: " + *r.old + kEnd;
  }
  void operator()(const ServiceRecord& r) const { text += "Create Service: " + r.name + kEnd; }
  void operator()(const ExecuteRecord& r) const {
    // The space is written only when there are arguments.
    text += "Execute Path: " + r.program + (r.arguments.empty() ? "" : " " + r.arguments) + kEnd;
    if (!r.displayName.empty()) text += "Execute Name: " + r.displayName + kEnd;
  }
  void operator()(const IconRecord& r) const {
    text += "Icon Group: " + r.group + kEnd;
    text += "Icon Name: " + r.name + kEnd;
    text += "Icon Cmd: " + r.command + kEnd;
  }
  // Target, working directory, icon file, icon index, show command, hot key, arguments.
  void operator()(const ShellLinkRecord& r) const {
    text += "Shell Link: " + r.path + kEnd;
    // The target is written again in the icon file field. The icon index, show command and hot key
    // are fixed at 0, 1 and 0, and the arguments field is left empty.
    text += "Link Info: " + r.target + " | " + r.workingDirectory + " | " + r.target + " | 0 | 1 | 0 | " + kEnd;
  }
  void operator()(const PlainLine& r) const { text += r.text + kEnd; }
};

}  // namespace

// Log type 0 with the text plus its closing zero, so "ab" is stored as 3 bytes.
RegData Sz(const std::string& text) { return RegData{0, {text}, State{kRegSz, text + '\0'}}; }

// The same bytes as Sz, with log type 1 and the registry's expandable string type.
RegData ExpandSz(const std::string& text) { return RegData{1, {text}, State{kRegExpandSz, text + '\0'}}; }

RegData MultiSz(const std::vector<std::string>& texts) {
  // Each text with its zero, and the empty text that closes the list, as the registry keeps
  // a well-formed list.
  std::string bytes;
  for (const std::string& text : texts) bytes += text + '\0';
  // {"a","b"} gives "a\0b\0\0"; an empty list gives a single zero byte.
  bytes += '\0';
  return RegData{2, texts, State{kRegMultiSz, bytes}};
}

// The log line is the signed decimal text (-1 gives "-1"). The bytes are its two's complement, so
// -1 gives FF FF FF FF.
RegData Dword(std::int32_t number) {
  return RegData{3, {std::to_string(number)}, State{kRegDword, LittleEndian(static_cast<std::uint32_t>(number))}};
}

// Nothing links `text` to `bytes`; the caller keeps them matching.
RegData Binary(const std::string& text, const std::string& bytes) {
  return RegData{4, {text}, State{kRegBinary, bytes}};
}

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

// Defaults give a counted "File Copy: " line with no stamp, backup or image.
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

Section& Section::CreatedValue(std::uint32_t root, const std::string& key, const std::string& name, RegData data,
                               RegLines lines) {
  records_.push_back(CreatedValueRecord{root, key, name, std::move(data), lines});
  return *this;
}

Section& Section::ChangedValue(std::uint32_t root, const std::string& key, const std::string& name, RegData old,
                               RegData data, RegLines lines) {
  records_.push_back(ChangedValueRecord{root, key, name, std::move(old), std::move(data), lines});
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

Section& Section::ShellLink(const std::string& path, const std::string& target, const std::string& workingDirectory) {
  records_.push_back(ShellLinkRecord{path, target, workingDirectory});
  return *this;
}

std::string Section::Text() const {
  // The character set shows only in the spacing: ANSI puts two spaces after the stars, OEM one.
  std::string text = characterSet_ == CharacterSet::Ansi ? "***  " : "*** ";
  text += "Installation Started " + started_ + " ***" + kEnd;
  text += "Title: " + title_ + kEnd;
  const LineWriter writer{text};
  for (const Record& record : records_) std::visit(writer, record);
  return text;
}

std::string LogText(const std::vector<Section>& sections, std::size_t count) {
  std::string text;
  // A count past the end stops at the last section; a count of 0 gives an empty string.
  for (std::size_t i = 0; i < count && i < sections.size(); ++i) text += sections[i].Text();
  return text;
}

// The registry separates subkeys with backslashes, so each one becomes "/": "C:\Logs\a.log"
// becomes "C:/Logs/a.log", a single name under the fixed Repair key.
std::string LauncherKeyPath(const std::string& logPath) {
  std::string name = logPath;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return "Software\\Marlet Solutions\\Marlet Installation System\\Repair\\" + name;
}

}  // namespace dellwyn::installation
