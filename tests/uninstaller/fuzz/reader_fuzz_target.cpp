/*
 * Fuzzes the installation-log reader in two ways over the same bytes. First it builds its own
 * model of the line split (SplitAtCr) and compares LogLineReader against it at several capacities,
 * keep-empty settings and read sizes. Then it reads the bytes as the log on each fake machine in
 * kMachines through ReadInstallLog. For a log that is accepted, it checks the model's shape
 * (CheckModel) and that every path, key and name it holds meets the canonical rules
 * (CheckTrusted). Each stage sets the shared `checking` label before it starts, so that Expect's
 * note names the stage that broke a rule.
 */
#include "reader_fuzz_target.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "text/canonical_path.h"
#include "fake_log_machine.h"
#include "log/core/install_log.h"
#include "log/core/log_line_reader.h"
#include "log/core/log_reader.h"
#include "text/program_text.h"
#include "fake_reader_ui.h"
#include "log/core/removable_ini_file.h"

namespace dellwyn {
namespace {

// What is being checked, for the note on a broken rule.
const char* checking = "";

// A rule the reader broke: say which, and stop so that the input is kept.
void Expect(bool kept, const char* rule) {
  if (kept) return;
  // Abort rather than return, so that libFuzzer treats the input as a crash and keeps it, and the
  // replay driver stops at the first broken rule.
  std::fprintf(stderr, "reader fuzz: %s: rule broken: %s\n", checking, rule);
  std::abort();
}

// ---------------------------------------------------------------- line reader

// A file that hands out at most `chunk` bytes per read, as a pipe or a network file may:
// lines then straddle many refills.
class ChunkedBytes : public ByteSource {
 public:
  // bytes_ is held by reference, so the string must outlive the source; in CheckLineReader it is
  // the caller's string.
  ChunkedBytes(const std::string& bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    // The count is the smallest of the reader's room, the chunk and what is left. For example,
    // with chunk 3 a 7-byte file comes in reads of 3, 3 and 1, then 0 at the end; position_ never
    // passes the size, so the subtraction cannot wrap.
    const std::size_t count = std::min({capacity, chunk_, bytes_.size() - position_});
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  // The whole file's size, whatever has been read so far.
  std::uint64_t Size() const override { return bytes_.size(); }

 private:
  const std::string& bytes_;
  std::size_t chunk_;
  std::size_t position_ = 0;
};

// A line as the file holds it: the bytes up to a CR, line feeds left out.
struct WrittenLine {
  std::string text;
  std::uint64_t start = 0;  // offset of its first character (when it has one)
  bool endedWithCr = false;
};

// Each CR closes a line and opens the next, and a line feed is dropped wherever it lies: "a\nb\r"
// gives "ab" ended by CR, then an empty last line. start is taken at the first kept character, so
// line feeds before a line are not counted in it. The result always has at least one entry.
std::vector<WrittenLine> SplitAtCr(const std::string& bytes) {
  std::vector<WrittenLine> lines(1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      lines.back().endedWithCr = true;
      lines.emplace_back();
    } else if (c != '\n') {
      if (lines.back().text.empty()) lines.back().start = i;
      lines.back().text.push_back(c);
    }
  }
  return lines;  // the last one had no CR; it may be empty
}

void CheckLineReader(const std::string& bytes, const std::vector<WrittenLine>& written,
                     std::size_t capacity, bool keepEmpty, std::size_t chunk) {
  ChunkedBytes source(bytes, chunk);
  LogLineReader reader(source);
  // A line keeps at most capacity - 1 characters; capacities 0 and 1 both cut every line to
  // nothing.
  const std::size_t limit = capacity > 0 ? capacity - 1 : 0;
  std::string line;
  for (const WrittenLine& expected : written) {
    const std::string_view cut = std::string_view(expected.text).substr(0, limit);
    // A CR-ended line that is empty after cutting gets no read of its own, because the reader
    // passes over it unless keepEmpty is set. The last line, which has no CR, is always read, even
    // when empty.
    if (expected.endedWithCr && cut.empty() && !keepEmpty) continue;  // skipped as empty
    const int result = reader.ReadLogLine(line, capacity, keepEmpty);
    Expect(result == (expected.endedWithCr ? 1 : 0), "ReadLogLine says 1 exactly for a line ended by CR");
    Expect(line == cut, "a line is its bytes up to CR without line feeds, cut to capacity - 1");
    // start only has meaning when the line has a character, and it is checked only when the cut
    // line still has one.
    if (!cut.empty()) Expect(reader.LineStart() == expected.start, "LineStart is where the line's first character lies");
    Expect(reader.BytesTaken() <= bytes.size(), "no more bytes are taken in than the file has");
  }
  // Once the last line has come back with 0, any further read also answers 0 with an empty line.
  Expect(reader.ReadLogLine(line, capacity, keepEmpty) == 0 && line.empty(), "after the end there is nothing more");
  Expect(reader.BytesTaken() == bytes.size(), "the whole file is taken in by the end");
}

// Capacities down to nothing, the reader's own, and one that holds any line; whole refills
// and reads of a few bytes that split lines (and CR LF pairs) apart.
void CheckLinesAtSmallCapacities(const std::string& bytes) {
  checking = "line reader";
  const std::vector<WrittenLine> written = SplitAtCr(bytes);
  // A read size of 1 to 5 bytes, depending on the file's size: a 12-byte file is read 3 bytes at a
  // time, so CR LF pairs fall in different reads.
  const std::size_t fewBytes = 1 + bytes.size() % 5;
  // Reads of a mebibyte, so that each read is limited only by the room the reader offers.
  const std::size_t wholeRefills = std::size_t{1} << 20;
  struct Pass {
    std::size_t capacity;
    bool keepEmpty;
    std::size_t chunk;
  };
  // Capacities 0 and 1 empty every line, 3 and 17 cut most lines, and bytes.size() + 2 exceeds any
  // line, so nothing is cut. Each pass alternates keepEmpty.
  const Pass passes[] = {
      {0, false, wholeRefills},
      {1, true, fewBytes},
      {3, false, wholeRefills},
      {17, true, wholeRefills},
      {kLogLineCapacity, false, fewBytes},
      {bytes.size() + 2, true, wholeRefills},
  };
  for (const Pass& pass : passes) CheckLineReader(bytes, written, pass.capacity, pass.keepEmpty, pass.chunk);
}

// ---------------------------------------------------------------- whole reader

struct Machine {
  // name labels the notes of a broken rule; logPath is both where the fake file is stored and what
  // the reader is told to open.
  const char* name;
  const char* logPath;
  void (*setUp)(FakeLogMachine&, ReadingSettings&);
};

// An NT machine of the new shell in Japan, with per-user start menus and a removable A:.
void SetUpNewShellMachine(FakeLogMachine& machine, ReadingSettings& settings) {
  settings.platform = {kNtFamily, true};
  machine.windowsDirectory = "C:\\WINDOWS";
  machine.systemDirectory = "C:\\WINDOWS\\SYSTEM32";
  machine.removableA = true;
  machine.userStartMenu = "C:\\WINDOWS\\Profiles\\alice\\Start Menu";
  machine.commonStartMenu = "C:\\WINDOWS\\Profiles\\All Users\\Start Menu";
  machine.sharedDllCounters = {"C:\\WINDOWS\\SYSTEM32\\MFC42.DLL", "C:\\Program Files\\Vendor\\Product\\Shared.dll"};
  machine.missingFiles = {"C:\\Program Files\\Vendor\\Product\\Gone.dll"};
  machine.shortNames = {
      {"C:\\Program Files\\Vendor\\Product\\", "C:\\PROGRA~1\\VENDOR\\PRODUCT\\"},
      {"C:\\Program Files\\Vendor\\Product\\Library.dll", "C:\\PROGRA~1\\VENDOR\\PRODUCT\\LIBRAR~1.DLL"},
      {"C:\\Program Files\\", "C:\\PROGRA~1\\"}};
  // Bytes 0x81 to 0x9F and 0xE0 to 0xFC are lead bytes on this machine, so the reader takes each
  // of them with the next byte as one character.
  for (int byte = 0x81; byte <= 0x9F; ++byte) machine.leadBytes.insert(static_cast<unsigned char>(byte));
  for (int byte = 0xE0; byte <= 0xFC; ++byte) machine.leadBytes.insert(static_cast<unsigned char>(byte));
}

// An NT machine of the old shell where the user is no administrator, nothing logged is
// left, B: is removable, the log lies in a drive root and the command line set the caption.
void SetUpBareMachine(FakeLogMachine& machine, ReadingSettings& settings) {
  settings.platform = {kNtFamily, false};
  settings.captionGiven = true;
  machine.windowsDirectory = "C:\\WINNT";
  machine.systemDirectory = "C:\\WINNT\\system32";
  machine.everyFileMissing = true;
  machine.removableB = true;
  machine.serviceManagerOpens = false;
  // A wider lead-byte range than on the other machine: every byte from 0x81 to 0xFE.
  for (int byte = 0x81; byte <= 0xFE; ++byte) machine.leadBytes.insert(static_cast<unsigned char>(byte));
}

// Every input is read as the log on each of these machines in turn.
const Machine kMachines[] = {
    {"reader on the new-shell machine", "C:\\Program Files\\Vendor\\Product\\INSTALL.LOG", SetUpNewShellMachine},
    {"reader on the bare machine", "C:\\INSTALL.LOG", SetUpBareMachine},
};

// Upper-cases ASCII letters only; bytes from 0x80 up are left as they are, so two-byte characters
// are not altered.
std::string Folded(const std::string& text) {
  std::string folded = text;
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

void ExpectFitsALine(const std::string& text) {
  // Strictly shorter, matching the capacity - 1 characters that a line can keep.
  Expect(text.size() < kLogLineCapacity, "no text of a record is longer than a log line");
}

// The index and the linear searches find what they stored: one record per key.
template <typename List, typename KeyOf>
void ExpectOneRecordPerKey(const List& list, KeyOf keyOf, const char* rule) {
  // decltype does not evaluate list.front(), so an empty list is fine. A duplicate key makes
  // insert answer false, and the rule is broken.
  std::set<decltype(keyOf(list.front()))> keys;
  for (const auto& record : list) Expect(keys.insert(keyOf(record)).second, rule);
}

void CheckModel(const std::string& bytes, const InstallLog& log, const std::string& appDir,
                const FakeReaderUi& ui) {
  // sources has more entries than installCount, not only as many.
  Expect(log.sources.size() > log.installCount, "every section has a source entry");
  // The size is checked only when the UI was redrawn at least once.
  Expect(ui.redrawnAt.empty() || ui.loadingSize == bytes.size(), "the loading size is the file's size");
  for (const std::uint64_t position : ui.redrawnAt) {
    Expect(position <= bytes.size(), "the loading position lies within the file");
  }
  // An offset of 0 is not checked, whether it means no section or a section at the very start of
  // the file.
  if (log.latestInstallOffset != 0) {
    Expect(log.latestInstallOffset < bytes.size(), "the latest section begins inside the file");
    std::string start;
    // Takes the first four characters from the offset, skipping line feeds as the line reader
    // does.
    for (std::size_t i = log.latestInstallOffset; i < bytes.size() && start.size() < 4; ++i) {
      if (bytes[i] != '\n') start.push_back(bytes[i]);
    }
    Expect(start == "*** ", "the latest section's offset is where its header line begins");
  }
  Expect(!appDir.empty() && appDir.back() == '\\', "the application's directory ends in a backslash");
  ExpectFitsALine(log.title);

  for (const auto* list : {&log.files, &log.systemFiles, &log.checkFiles}) {
    for (const FileItem& file : *list) {
      Expect(!file.path.empty(), "a logged file has a path");
      ExpectFitsALine(file.path);
      ExpectFitsALine(file.backupPath);
      ExpectFitsALine(file.stamp);
    }
    // Duplicates are looked for within each list, not across the three lists.
    ExpectOneRecordPerKey(*list, [](const FileItem& f) { return Folded(f.path); }, "one file record per path");
  }
  for (const DirItem& dir : log.dirs) ExpectFitsALine(dir.path);
  ExpectOneRecordPerKey(log.iniEntries, [](const IniEntryItem& e) {
    return std::make_tuple(Folded(e.file), Folded(e.section), Folded(e.key));
  }, "one INI entry record per file, section and key");
  ExpectOneRecordPerKey(log.regValues, [](const RegValueItem& v) {
    // The root text is compared exactly; only the key and the value name are folded.
    return std::make_tuple(Folded(v.key), Folded(v.valueName), v.rootText);
  }, "one created-value record per key, name and root");
  ExpectOneRecordPerKey(log.regOldValues, [](const RegOldValueItem& v) {
    return std::make_tuple(Folded(v.key), Folded(v.valueName), v.rootText);
  }, "one changed-value record per key, name and root");
  for (const RegOldValueItem& value : log.regOldValues) {
    Expect(!value.originalData.empty(), "a changed value keeps its old data");
  }
  for (const RegLogEntry& entry : log.regLog) {
    // item indexes regOldValues for a changed value and regValues otherwise.
    Expect(entry.item < (entry.changed ? log.regOldValues.size() : log.regValues.size()),
           "a registry group's record exists");
    Expect(!entry.valueLines.empty() && entry.valueLines.front() == entry.valueText,
           "a registry group's value text is its first value line");
  }
}

// Whatever the log holds, the model holds only what can be trusted: paths in canonical form,
// keys without empty components, names without NUL bytes.
void CheckTrusted(const InstallLog& log, const LeadBytes& leadBytes) {
  const auto canonical = [&](const std::string& path, PathKind kind) { return IsCanonicalPath(path, kind, leadBytes); };
  for (const auto* list : {&log.files, &log.systemFiles, &log.checkFiles}) {
    for (const FileItem& file : *list) {
      Expect(canonical(file.path, PathKind::kFilePattern), "a file's path is canonical");
      Expect(file.backupPath.empty() || canonical(file.backupPath, PathKind::kFile), "a backup's path is canonical");
    }
  }
  for (const DirItem& dir : log.dirs) {
    // A value written with its trailing backslash is kept with the one the reader adds.
    std::string path = dir.path;
    // A directory logged as "C:\App\" is held as "C:\App\\", and is checked as "C:\App\".
    if (path.size() > 2 && path.compare(path.size() - 2, 2, "\\\\") == 0) path.pop_back();
    // The search goes character by character with the machine's lead bytes, so a trail byte is not
    // taken for a wildcard. Directories with a wildcard are checked as file patterns, and the
    // others must lie below a root.
    const bool pattern = FindCharacter(path, '*', leadBytes) != std::string::npos ||
                         FindCharacter(path, '?', leadBytes) != std::string::npos;
    Expect(canonical(path, pattern ? PathKind::kFilePattern : PathKind::kSubdirectory),
           "a directory is canonical and below a root");
  }
  for (const EditItem& edit : log.edits) {
    Expect(canonical(edit.path, PathKind::kFile) && canonical(edit.backupPath, PathKind::kFile),
           "an edited file and its backup are canonical");
  }
  for (const IniFileItem& file : log.iniFiles) {
    Expect(canonical(file.path, PathKind::kFile) && !IniFileRemovalFault(file.path, leadBytes),
           "a created INI file is canonical and the installation's own");
  }
  for (const IniEntryItem& entry : log.iniEntries) {
    Expect(canonical(entry.file, PathKind::kFile) && !HoldsNul(entry.section) && !HoldsNul(entry.key),
           "an INI entry's file is canonical, its names hold no NUL");
  }
  for (const ExecuteItem& execute : log.executes) {
    Expect(!ProgramTextFault(execute.program, leadBytes), "a program text can name a canonical program");
  }
  for (const ServiceItem& service : log.services) Expect(!HoldsNul(service.name), "a service's name holds no NUL");
  for (const RegTreeItem& tree : log.regTrees) {
    Expect(RegistryKeyFault(tree.key, leadBytes) == nullptr, "a key tree is canonical");
  }
  for (const RegValueItem& value : log.regValues) {
    Expect(RegistryKeyFault(value.key, leadBytes) == nullptr && !HoldsNul(value.valueName),
           "a created value's key is canonical");
  }
  for (const RegOldValueItem& value : log.regOldValues) {
    Expect(RegistryKeyFault(value.key, leadBytes) == nullptr && !HoldsNul(value.valueName),
           "a changed value's key is canonical");
  }
}

void ReadAsLog(const std::string& bytes, const Machine& setup) {
  checking = setup.name;
  FakeLogMachine machine;
  ReadingSettings settings;
  setup.setUp(machine, settings);
  machine.logFiles[setup.logPath] = bytes;
  InstallLog log;
  std::string appDir;
  FakeReaderUi ui;
  const int result = ReadInstallLog(setup.logPath, appDir, log, machine, ui, settings);
  Expect(result == 0 || result == 1, "the reader answers 0 or 1");
  // An accepted log may show no failure message at all, and a refused one exactly one.
  Expect((result == 1) == (ui.failures.size() == 1), "a refused log shows exactly one message");
  if (result == 1) {
    const std::pair<int, int> shown = ui.failures.front();
    const bool invalid = shown == std::make_pair(4, 2);
    // The rights message is allowed only where the fake service manager cannot be opened, as on
    // the bare machine.
    const bool notAdmin = shown == std::make_pair(67, 25) && !machine.serviceManagerOpens;
    Expect(invalid || notAdmin, "a log that can be opened is refused as invalid or for lack of rights");
    return;
  }
  // The model is checked only for a log that was accepted.
  CheckModel(bytes, log, appDir, ui);
  // The lead bytes come from the same fake machine the reader used, so the checks split characters
  // as it did.
  CheckTrusted(log, LeadBytes([&](unsigned char byte) { return machine.IsLeadByte(byte); }));
}

}  // namespace
}  // namespace dellwyn

// Every input goes through the line-reader passes and then through the log reader on each machine.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  dellwyn::CheckLinesAtSmallCapacities(bytes);
  for (const dellwyn::Machine& machine : dellwyn::kMachines) dellwyn::ReadAsLog(bytes, machine);
  return 0;
}
