#include "log/core/log_reader.h"

#include "log/core/log_reader_impl.h"
#include "text/log_text.h"
#include "text/message_ids.h"

namespace dellwyn {
namespace {

const char kSectionHeader[] = "*** ";

}  // namespace

int ReadInstallLog(const std::string& logPath, std::string& appDir, InstallLog& log, LogMachine& machine,
                   LogReaderUi& ui, const ReadingSettings& settings) {
  LogReader reader(log, machine, ui, settings);
  return reader.Read(logPath, appDir);
}

LogReader::LogReader(InstallLog& log, LogMachine& machine, LogReaderUi& ui, const ReadingSettings& settings)
    : log_(log), machine_(machine), ui_(ui), settings_(settings) {}

int LogReader::Read(const std::string& logPath, std::string& appDir) {
  Prepare(logPath, appDir);
  file_ = machine_.OpenForReading(logPath);
  if (!file_) {
    Failure(kCouldNotOpenLogText, kProgramNameText);
    return 1;
  }
  loadingPosition_ = 0;
  lines_ = std::make_unique<LogLineReader>(*file_);
  const Step result = ReadHeader() == Step::Fail ? Step::Fail : MainLoop();
  // The file is closed whether reading succeeded or not.
  lines_.reset();
  file_.reset();
  return result == Step::Fail ? 1 : 0;
}

void LogReader::Prepare(const std::string& logPath, std::string& appDir) {
  appDir_ = &appDir;
  leadBytes_ = LeadBytes([this](unsigned char byte) { return machine_.IsLeadByte(byte); });
  log_.userProfilesPrefix = "*";
  log_.commonProfilePrefix = "*";

  // A bare file name has no directory of its own: it lies in the current one, which the
  // normalisation of the name itself supplies.
  const std::string located =
      logPath.find('\\') == std::string::npos ? machine_.NormalizePath(logPath, false) : logPath;
  // The directory keeps its backslash while it is normalised, so that a drive root stays a
  // root ("C:" alone would be taken as a name in the current directory).
  appDir = machine_.NormalizePath(DirectoryOf(located) + "\\", false);
  if (appDir.empty() || appDir.back() != '\\') appDir += '\\';

  removableA_ = machine_.IsRemovableDrive('A');
  removableB_ = machine_.IsRemovableDrive('B');

  const std::string windowsDir = machine_.WindowsDirectory();
  const std::string systemDir = machine_.SystemDirectory();
  for (const std::string& dir : {windowsDir, systemDir, systemDir + "\\WIN32S"}) {
    systemDirectoryKeys_.push_back(KeyOfDirectory(dir));
  }

  // The log's own directory is removed with every installation, rollback included. It is
  // the administrator's choice, not the log's, but it is still taken only in the canonical
  // form that every directory of the log must have.
  std::string logDir = machine_.NormalizePath(located, true);
  const std::size_t lastBackslash = LastBackslash(logDir);
  logDir = lastBackslash == std::string::npos ? std::string() : logDir.substr(0, lastBackslash + 1);
  if (logDir.size() <= 3) logDir.clear();
  if (!logDir.empty() && Canonical(logDir, PathKind::kSubdirectory, "log directory: " + logDir) &&
      !StartsWithBytesIgnoringCase(systemDir + "\\", logDir) &&
      !StartsWithBytesIgnoringCase(windowsDir + "\\", logDir)) {
    DirItem dir;
    dir.path = logDir;
    dir.treeInstall = 0;
    dir.madeInstall = kLogDirectoryInstall;
    log_.dirs.push_back(dir);
  }
}

Step LogReader::Failure(int textNumber, int captionNumber) {
  ui_.ShowFailure(textNumber, captionNumber);
  return Step::Fail;
}

void LogReader::NextLine() { lines_->ReadLogLine(line_, kLogLineCapacity, false); }

bool LogReader::LineIs(const char* prefix) const { return StartsWithBytesIgnoringCase(line_, prefix); }

bool LogReader::LineEquals(const char* text) const { return SameBytesIgnoringCase(line_, text); }

std::string LogReader::ValueAfter(const char* prefix) const {
  const std::size_t length = std::char_traits<char>::length(prefix);
  return line_.size() > length ? line_.substr(length) : std::string();
}

std::string LogReader::Ansi(const std::string& value) {
  return oemSection_ ? machine_.OemToAnsi(value) : value;
}

void LogReader::StartSection(const std::string& headerLine) {
  // Two blanks after the asterisks mark a section written in the ANSI character set.
  oemSection_ = !(headerLine.size() > 4 && headerLine[4] == ' ');
}

Step LogReader::ReadHeader() {
  NextLine();
  StartSection(line_);
  log_.installCount = 1;
  log_.sources.assign(2, std::nullopt);
  if (line_.compare(0, 4, kSectionHeader) != 0) return Failure(kInvalidLogText, kProgramNameText);
  log_.latestInstallHeader = line_;
  do {
    NextLine();
    if (line_.empty()) return Failure(kInvalidLogText, kProgramNameText);
  } while (line_.compare(0, 6, "Title:") != 0);
  SetTitle(line_.size() > 7 ? line_.substr(7) : std::string());
  NextLine();
  return Step::ReadNext;
}

void LogReader::SetTitle(const std::string& text) {
  std::string title = text;
  if (title.size() > 13 && EndsWithBytesIgnoringCase(title, " INSTALLATION")) title.resize(title.size() - 13);
  if (title.size() > 8 && EndsWithBytesIgnoringCase(title, " INSTALL")) title.resize(title.size() - 8);
  log_.title = title;
  if (!settings_.captionGiven) ui_.SetMainCaption(title);
}

void LogReader::UpdateLoadingProgress() {
  const std::uint64_t position = lines_->BytesTaken();
  if (position == loadingPosition_) return;
  loadingPosition_ = position;
  ui_.ShowLoadingProgress(position, file_->Size());
}

Step LogReader::MainLoop() {
  while (!line_.empty()) {
    UpdateLoadingProgress();
    // The two marks apply to the one line after them, and only in this order.
    nonSystemMark_ = LineEquals("Non-System File:");
    if (nonSystemMark_) NextLine();
    countMark_ = !LineEquals("Shared DLL counter ignored:");
    if (!countMark_) NextLine();

    const Step step = HandleItemLine();
    if (step == Step::Fail) return step;
    if (step == Step::ReadNext) NextLine();
  }
  return Step::ReadNext;
}

const LogReader::ItemKind LogReader::kItemKinds[] = {
    // A mark out of order has no effect.
    {"Non-System File:", &LogReader::Ignore, true},
    {"Shared DLL counter ignored:", &LogReader::Ignore, true},
    {"File Copy: ", &LogReader::FileLine},
    {"Shell Link: ", &LogReader::FileLine},
    {"File Overwrite: ", &LogReader::FileLine},
    {"RegDB Key: ", &LogReader::RegistryValue},
    {"File Edit: ", &LogReader::FileEdit},
    {"Create Service: ", &LogReader::CreateService},
    {"Add Device: ", &LogReader::AddDevice},
    {"Self-Register: ", &LogReader::SelfRegister},
    {"INI New: ", &LogReader::IniNew},
    {"INI File: ", &LogReader::IniEntry},
    {"Execute Path: ", &LogReader::Execute},
    {"Execute Program: ", &LogReader::Execute},
    {"Icon Group: ", &LogReader::Icon},
    {"SubSystem: B", &LogReader::SubSystem},
    {"Made Dir: ", &LogReader::MadeDir},
    {"File Tree: ", &LogReader::FileTree},
    {"RegDB Tree: ", &LogReader::RegistryTree},
    {kSectionHeader, &LogReader::Section},
    {"Source: ", &LogReader::Source},
    {"Uninstall MIF: ", &LogReader::KeepValue, false, &InstallLog::mifName},
    {"Manufacturer: ", &LogReader::KeepValue, false, &InstallLog::manufacturer},
    {"Product: ", &LogReader::KeepValue, false, &InstallLog::product},
    {"Version Number: ", &LogReader::KeepValue, false, &InstallLog::version},
    {"Serial Number: ", &LogReader::KeepValue, false, &InstallLog::serialNumber},
    {"User Rights: Admin", &LogReader::AdminRights, true},
    {"Per-User ID: ", &LogReader::PerUser},
    {"Delete in-use files: ", &LogReader::DeleteInUse},
    {"System Restore: Enabled", &LogReader::RestorePoint},
    {"Title: ", &LogReader::Title},
};

Step LogReader::HandleItemLine() {
  for (const ItemKind& kind : kItemKinds) {
    if (kind.wholeLine ? LineEquals(kind.prefix) : LineIs(kind.prefix)) return (this->*kind.handle)(kind);
  }
  return Step::ReadNext;  // a line of no known kind, or a stray group line
}

Step LogReader::Ignore(const ItemKind&) { return Step::ReadNext; }

Step LogReader::CreateService(const ItemKind& kind) {
  const std::string name = Ansi(ValueAfter(kind.prefix));
  if (!NulFree(name, line_)) return Step::ReadNext;
  const InstallNumber n = log_.installCount;
  const auto [record, known] = FindOrAdd(
      log_.services, serviceIndex_, RecordIndex::HashOf(name),
      [&](const ServiceItem& service) { return SameBytesIgnoringCase(service.name, name); },
      [&] { return ServiceItem{name, false, n}; });
  log_.services[record].lastInstall = n;
  return Step::ReadNext;
}

Step LogReader::SubSystem(const ItemKind&) {
  log_.subsystemName = ValueAfter("SubSystem: ");
  log_.subsystemSelected = false;
  return Step::ReadNext;
}

Step LogReader::KeepValue(const ItemKind& kind) {
  log_.*kind.field = ValueAfter(kind.prefix);
  return Step::ReadNext;
}

Step LogReader::RestorePoint(const ItemKind&) {
  log_.restorePointWanted = true;
  return Step::ReadNext;
}

Step LogReader::Title(const ItemKind& kind) {
  SetTitle(ValueAfter(kind.prefix));
  return Step::ReadNext;
}

Step LogReader::Section(const ItemKind&) {
  // Installation numbers are 16 bits wide and the log's own directory carries the number
  // above every real one: a log with more sections than that cannot be told apart.
  if (log_.installCount + 1 >= kLogDirectoryInstall) return Failure(kInvalidLogText, kProgramNameText);
  log_.latestInstallOffset = lines_->LineStart();
  log_.latestInstallHeader = line_;
  ++log_.installCount;
  if (log_.sources.size() <= log_.installCount) log_.sources.resize(log_.installCount + 1u);
  log_.sources[log_.installCount] = std::nullopt;
  StartSection(line_);
  return Step::ReadNext;
}

Step LogReader::Source(const ItemKind&) {
  log_.sources[log_.installCount] = ValueAfter("Source: ");
  if (line_.find('|') != std::string::npos) log_.repairPossible = true;
  return Step::ReadNext;
}

Step LogReader::AdminRights(const ItemKind&) {
  if (settings_.platform.family != kNtFamily || adminChecked_) return Step::ReadNext;
  adminChecked_ = true;
  if (!machine_.CanOpenServiceManager()) return Failure(kAdminRightsText, kUninstallCaption);
  return Step::ReadNext;
}

Step LogReader::PerUser(const ItemKind&) {
  log_.perUserId = ValueAfter("Per-User ID: ");
  if (!settings_.platform.newShell) return Step::ReadNext;
  // The users' profiles lie in the folder that holds this user's profile; a shortcut there,
  // outside the common profile, belongs to one user and is left alone.
  const std::optional<std::string> startMenu = machine_.UserStartMenu();
  if (startMenu && !startMenu->empty()) {
    const std::size_t last = LastBackslash(*startMenu);
    const std::size_t secondLast = last == std::string::npos ? last : LastBackslash(*startMenu, last);
    // A folder with fewer than two backslashes names no profile folder: keep the default.
    if (secondLast != std::string::npos) log_.userProfilesPrefix = startMenu->substr(0, secondLast + 1);
  }
  if (settings_.platform.family == kNtFamily) {
    const std::optional<std::string> common = machine_.CommonStartMenu();
    if (common && !common->empty()) {
      const std::size_t last = LastBackslash(*common);
      if (last != std::string::npos) log_.commonProfilePrefix = common->substr(0, last + 1);
    }
  }
  return Step::ReadNext;
}

Step LogReader::DeleteInUse(const ItemKind&) {
  const std::string value = ValueAfter("Delete in-use files: ");
  if (StartsWithBytesIgnoringCase(value, "On")) log_.deleteInUse = true;
  else if (StartsWithBytesIgnoringCase(value, "Of")) log_.deleteInUse = false;
  return Step::ReadNext;
}

std::size_t LogReader::LastBackslash(const std::string& text, std::size_t end) const {
  return FindLastCharacter(text, '\\', leadBytes_, end);
}

std::string LogReader::DirectoryOf(const std::string& path) const {
  const std::size_t last = LastBackslash(path);
  return last == std::string::npos ? std::string() : path.substr(0, last);
}

bool LogReader::OnRemovableDrive(const std::string& path) const {
  return (removableA_ && StartsWithBytesIgnoringCase(path, "A:")) ||
         (removableB_ && StartsWithBytesIgnoringCase(path, "B:"));
}

bool LogReader::InSystemDirectory(const std::string& path) {
  DirectoryKey& key = KeyOfDirectory(DirectoryOf(path));
  for (DirectoryKey& systemKey : systemDirectoryKeys_) {
    if (SameDirectory(key, systemKey)) return true;
  }
  return false;
}

LogReader::DirectoryKey& LogReader::KeyOfDirectory(const std::string& directory) {
  // Files come directory by directory: the one asked for last is asked for again most often.
  if (lastKey_ && directory == lastDirectory_) return *lastKey_;
  DirectoryKey& key = FindOrAddDirectoryKey(directory);
  lastDirectory_ = directory;
  lastKey_ = &key;  // the map's elements stay where they are as it grows
  return key;
}

LogReader::DirectoryKey& LogReader::FindOrAddDirectoryKey(const std::string& directory) {
  const std::string written = FoldedCopy(directory);
  const auto known = directoryKeys_.find(written);
  if (known != directoryKeys_.end()) return known->second;
  DirectoryKey key;
  key.path = directory;
  // Only a name with a "~" can be a short one; the others are their own long form.
  const bool shortNames = FindCharacter(directory, '~', leadBytes_) != std::string::npos;
  key.longForm = shortNames ? FoldedCopy(machine_.NormalizePath(directory, true)) : written;
  if (!directory.empty()) key.number = machine_.DirectoryNumber(directory);
  return directoryKeys_.emplace(written, std::move(key)).first->second;
}

bool LogReader::SameDirectory(DirectoryKey& one, DirectoryKey& other) {
  if (one.longForm == other.longForm) return true;
  if (!one.number || !other.number || *one.number != *other.number) return false;
  const std::optional<std::string>& first = IdentityOf(one);
  const std::optional<std::string>& second = IdentityOf(other);
  return first && second && *first == *second;
}

const std::optional<std::string>& LogReader::IdentityOf(DirectoryKey& key) {
  if (!key.identity) key.identity = machine_.DirectoryIdentity(key.path);
  return *key.identity;
}

bool LogReader::Canonical(const std::string& path, PathKind kind, const std::string& recordLine) {
  const char* fault = PathFormFault(path, kind, leadBytes_);
  if (!fault) return true;
  NoteDropped(recordLine, std::string("path not in canonical form (") + fault + ")");
  return false;
}

bool LogReader::CanonicalKey(const std::string& key, const std::string& recordLine) {
  const char* fault = RegistryKeyFault(key, leadBytes_);
  if (!fault) return true;
  NoteDropped(recordLine, std::string("registry key not in canonical form (") + fault + ")");
  return false;
}

bool LogReader::NulFree(const std::string& name, const std::string& recordLine) {
  if (!HoldsNul(name)) return true;
  NoteDropped(recordLine, "a name holds a NUL byte");
  return false;
}

void LogReader::NoteDropped(const std::string& recordLine, const std::string& reason) {
  ui_.NoteDropped(VisibleText(recordLine), "dropped: " + reason);
}

}  // namespace dellwyn
