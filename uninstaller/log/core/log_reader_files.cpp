// File lines of the log: files copied, shortcuts made, files overwritten and edited, and
// the marks that later lines put on logged files.

#include "log/core/log_reader_impl.h"
#include "text/log_text.h"

namespace dellwyn {
namespace {

const char kShellLink[] = "Shell Link: ";
const char kFileOverwrite[] = "File Overwrite: ";

// A profile prefix of "*" is the "no per-user installation" default and matches nothing.
bool UnderProfilePrefix(const std::string& path, const std::string& prefix) {
  return prefix != "*" && StartsWithBytesIgnoringCase(path, prefix);
}

bool NothingToCheck(const std::string& stamp, const std::optional<std::string>& linkInfo) {
  return stamp.empty() && (!linkInfo || linkInfo->empty());
}

// A record naming the files of its folder that match ("C:\APP\*.DLL"). A canonical path holds
// "*" and "?" only in its last component, and neither byte trails a double-byte character.
// (Two searches for one character each: find_first_of looks up the set once per character.)
bool IsFilePattern(const std::string& path) {
  return path.find('*') != std::string::npos || path.find('?') != std::string::npos;
}

}  // namespace

Step LogReader::FileLine(const ItemKind& item) {
  const FileGroup group = ReadFileGroup(item.prefix);
  const FileDisposition disposition = DisposeOf(group);
  switch (disposition.kind) {
    case FileDisposition::kDropped:
      break;
    case FileDisposition::kUnremoved:
      if (!group.pattern && !NothingToCheck(group.stamp, group.linkInfo)) {
        RecordUnremovedFile(group.path, group.stamp, group.linkInfo, disposition.inSystemDirectory);
      }
      break;
    case FileDisposition::kCheckOnly:
      if (!group.pattern) RecordCheckFile(group.path, group.stamp, group.linkInfo);
      break;
    case FileDisposition::kRemovable:
      MergeFileRecord(group, disposition);
      break;
  }
  return group.after;
}

// The file line and the lines of its group: "path | stamp", then perhaps "Link Info: " and
// "Backup Copy: ". The stamp is kept as written from the character after the first bar
// (found stepping over double-byte characters); the path ends before the bar, or before the
// one blank in front of it.
LogReader::FileGroup LogReader::ReadFileGroup(const char* prefix) {
  FileGroup group;
  group.kind = prefix;
  group.recordLine = line_;
  std::string value = ValueAfter(prefix);
  const std::size_t bar = FindCharacter(value, '|', leadBytes_);
  if (bar != std::string::npos) {
    group.stamp = value.substr(bar + 1);
    value.resize(bar > 0 && value[bar - 1] == ' ' ? bar - 1 : bar);
  }
  group.path = Ansi(value);
  // No system says whether a pattern exists: its folder does or does not.
  group.pattern = IsFilePattern(group.path);
  NextLine();
  if (LineIs("Link Info: ")) {
    group.linkInfo = ValueAfter("Link Info: ");
    NextLine();
  }
  if (LineIs("Backup Copy: ")) {
    group.backup = Ansi(ValueAfter("Backup Copy: "));
    group.after = Step::ReadNext;
  }
  return group;
}

// What becomes of a file group: left out, left in place (its stamp still serves the repair
// check), only checked (the file is missing), or removable.
LogReader::FileDisposition LogReader::DisposeOf(const FileGroup& group) {
  FileDisposition disposition;
  // The whole group goes when the file or its backup is not named canonically; an empty
  // backup line names no backup at all.
  if (!Canonical(group.path, PathKind::kFilePattern, group.recordLine)) return disposition;
  if (group.backup && !group.backup->empty() && !Canonical(*group.backup, PathKind::kFile, group.recordLine)) {
    return disposition;
  }
  if (group.backup) log_.anyBackup = true;
  if (group.kind == kShellLink && log_.perUserId && UnderProfilePrefix(group.path, log_.userProfilesPrefix) &&
      !UnderProfilePrefix(group.path, log_.commonProfilePrefix)) {
    return disposition;  // a shortcut in one user's own profile is that user's business
  }
  // A file that was there before and has no shared-DLL counter belongs to someone else.
  disposition.overwriteUnshared = group.kind == kFileOverwrite &&
                                  !(settings_.platform.newShell && machine_.HasSharedDllCounter(group.path));
  disposition.inSystemDirectory = InSystemDirectory(group.path);
  const bool noBackup = !group.backup || group.backup->empty();
  if (OnRemovableDrive(group.path) || (disposition.overwriteUnshared && noBackup)) {
    disposition.kind = FileDisposition::kUnremoved;
  } else if (!machine_.FileExists(group.pattern ? DirectoryOf(group.path) : group.path)) {
    // A repair has no one file to check a pattern against: a pattern is never a check record.
    disposition.kind = FileDisposition::kCheckOnly;
  } else {
    disposition.kind = FileDisposition::kRemovable;
  }
  return disposition;
}

// A removable file joins its record of an earlier line or section, or gets one.
void LogReader::MergeFileRecord(const FileGroup& group, const FileDisposition& disposition) {
  const InstallNumber n = log_.installCount;
  const std::string backupPath = group.backup.value_or(std::string());
  std::vector<FileItem>& list = disposition.inSystemDirectory ? log_.systemFiles : log_.files;
  RecordIndex& index = disposition.inSystemDirectory ? systemFileIndex_ : fileIndex_;
  if (const std::optional<std::size_t> found = FindByPath(list, index, group.path)) {
    FileItem& file = list[*found];
    file.lastInstall = n;
    if (countMark_) {
      file.countedInstall = n;
      ++file.sharedCount;
    }
    if (!backupPath.empty()) {
      file.backupPath = backupPath;
      file.backupInstall = n;
    }
    file.stamp = group.stamp;
    if (group.linkInfo) file.linkInfo = group.linkInfo;
    return;
  }
  FileItem& file = AddFileRecord(list, index, group.path);
  file.backupPath = backupPath;
  file.stamp = group.stamp;
  file.linkInfo = group.linkInfo;
  file.selected = disposition.inSystemDirectory && nonSystemMark_;
  file.removeOnly = !disposition.overwriteUnshared && backupPath.empty();
  file.lastInstall = n;
  file.backupInstall = n;
  file.countedInstall = countMark_ ? n : 0;
  file.sharedCount = countMark_ ? 1 : 0;
}

FileItem& LogReader::AddFileRecord(std::vector<FileItem>& list, RecordIndex& index,
                                   const std::string& path) {
  list.emplace_back();
  list.back().path = path;
  index.Add(RecordIndex::HashOf(path), list.size() - 1);
  // A pattern has no short or long form of its own to compare with.
  if (path.find('~') != std::string::npos && !IsFilePattern(path)) shortNamedFiles_.push_back({&list, list.size() - 1});
  return list.back();
}

// A file the uninstall leaves in place: its stamp still serves the repair check.
void LogReader::RecordUnremovedFile(const std::string& path, const std::string& stamp,
                                    const std::optional<std::string>& linkInfo,
                                    bool inSystemDirectory) {
  std::vector<FileItem>& list = inSystemDirectory ? log_.systemFiles : log_.files;
  const RecordIndex& index = inSystemDirectory ? systemFileIndex_ : fileIndex_;
  if (const std::optional<std::size_t> found = FindByPath(list, index, path)) {
    FileItem& file = list[*found];
    file.stampInstall = log_.installCount;
    file.stamp = stamp;
    if (linkInfo) file.linkInfo = linkInfo;
    return;
  }
  RecordCheckFile(path, stamp, linkInfo);
}

// One check record per path: a later section's stamp replaces an earlier one, so that
// repair compares the file with what the latest installation put there.
void LogReader::RecordCheckFile(const std::string& path, const std::string& stamp,
                                const std::optional<std::string>& linkInfo) {
  if (const std::optional<std::size_t> found = FindByPath(log_.checkFiles, checkFileIndex_, path)) {
    CheckFileItem& check = log_.checkFiles[*found];
    check.lastInstall = log_.installCount;
    check.stamp = stamp;
    if (linkInfo) check.linkInfo = linkInfo;
    return;
  }
  CheckFileItem& check = AddFileRecord(log_.checkFiles, checkFileIndex_, path);
  check.stamp = stamp;
  check.linkInfo = linkInfo;
  check.lastInstall = log_.installCount;
}

Step LogReader::FileEdit(const ItemKind&) {
  const std::string recordLine = line_;
  const std::string path = Ansi(ValueAfter("File Edit: "));
  NextLine();
  if (!LineIs("Backup Copy: ")) return Step::HandleLine;
  const std::string backupPath = Ansi(ValueAfter("Backup Copy: "));
  if (!Canonical(path, PathKind::kFile, recordLine)) return Step::ReadNext;
  if (!backupPath.empty() && !Canonical(backupPath, PathKind::kFile, recordLine)) return Step::ReadNext;
  if (OnRemovableDrive(path) || backupPath.empty() || !machine_.FileExists(path)) return Step::ReadNext;
  const auto [record, known] = FindOrAdd(
      log_.edits, editIndex_, RecordIndex::HashOf(path),
      [&](const EditItem& edit) { return SameBytesIgnoringCase(edit.path, path); },
      [&] { return EditItem{path, std::string(), 0}; });
  log_.edits[record].backupPath = backupPath;
  log_.edits[record].lastInstall = log_.installCount;
  return Step::ReadNext;
}

Step LogReader::AddDevice(const ItemKind&) {
  const std::string path = Ansi(ValueAfter("Add Device: "));
  if (!Canonical(path, PathKind::kFile, line_)) return Step::ReadNext;
  if (const std::optional<std::size_t> found = FindByPath(log_.files, fileIndex_, path)) {
    log_.files[*found].deviceInstall = log_.installCount;
  }
  if (const std::optional<std::size_t> found = FindByPath(log_.systemFiles, systemFileIndex_, path)) {
    log_.systemFiles[*found].deviceInstall = log_.installCount;
  }
  return Step::ReadNext;
}

Step LogReader::SelfRegister(const ItemKind&) {
  const std::string path = Ansi(ValueAfter("Self-Register: "));
  if (!Canonical(path, PathKind::kFile, line_)) return Step::ReadNext;
  const std::string longPath = machine_.NormalizePath(path, true);
  // A path without "~" is its own long form, so the index finds those records; the few
  // that hold short names are lengthened and compared one by one.
  if (const std::optional<std::size_t> found = FindByPath(log_.files, fileIndex_, longPath)) {
    log_.files[*found].selfRegInstall = log_.installCount;
  }
  if (const std::optional<std::size_t> found = FindByPath(log_.systemFiles, systemFileIndex_, longPath)) {
    log_.systemFiles[*found].selfRegInstall = log_.installCount;
  }
  for (const auto& [list, record] : shortNamedFiles_) {
    if (list == &log_.checkFiles) continue;
    FileItem& file = (*list)[record];
    if (SameBytesIgnoringCase(machine_.NormalizePath(file.path, true), longPath)) {
      file.selfRegInstall = log_.installCount;
    }
  }
  return Step::ReadNext;
}

}  // namespace dellwyn
