// INI, program, icon and directory lines of the log.

#include "log/core/log_reader_impl.h"
#include "text/log_text.h"
#include "text/program_text.h"
#include "log/core/removable_ini_file.h"

namespace dellwyn {

Step LogReader::IniNew(const ItemKind&) {
  NextLine();
  if (!LineIs("INI File: ")) return Step::HandleLine;
  const std::string path = Ansi(ValueAfter("INI File: "));
  if (IniFileWorthRecording(path) && !OnRemovableDrive(path) && machine_.FileExists(path)) {
    const auto [record, known] = FindOrAdd(
        log_.iniFiles, iniFileIndex_, RecordIndex::HashOf(path),
        [&](const IniFileItem& file) { return SameBytesIgnoringCase(file.path, path); },
        [&] { return IniFileItem{path, false, 0}; });
    log_.iniFiles[record].lastInstall = log_.installCount;
  }
  // The entries written into a new file go with the file; the next "INI File: " or
  // "INI New: " line begins something else.
  for (NextLine(); LineIs("INI ") && FoldCase(line_[4]) != 'F' && FoldCase(line_[4]) != 'N';) {
    NextLine();
  }
  return Step::HandleLine;
}

// A created INI file (on the current "INI File: " line) is recorded for deletion only when it
// is named canonically and is an INI file of the installation's own.
bool LogReader::IniFileWorthRecording(const std::string& path) {
  const std::string recordLine = line_;
  if (!Canonical(path, PathKind::kFile, recordLine)) return false;
  if (const char* fault = IniFileRemovalFault(path, leadBytes_)) {
    NoteDropped(recordLine, fault);
    return false;
  }
  return true;
}

Step LogReader::IniEntry(const ItemKind&) {
  const std::string recordLine = line_;
  const std::string file = Ansi(ValueAfter("INI File: "));
  NextLine();
  if (OnRemovableDrive(file)) {
    // The group is dropped; a line that is no INI line stays to be handled.
    return LineIs("INI ") ? Step::ReadNext : Step::HandleLine;
  }
  if (!LineIs("INI Sect: ")) return Step::HandleLine;
  const std::string section = Ansi(ValueAfter("INI Sect: "));
  NextLine();
  if (!LineIs("INI Item: ")) return Step::HandleLine;
  const std::string key = Ansi(ValueAfter("INI Item: "));
  NextLine();
  if (!LineIs("INI Val: ")) return Step::HandleLine;
  NextLine();
  std::string oldValue;
  Step after = Step::HandleLine;
  if (LineIs("INI Old: ")) {
    oldValue = ValueAfter("INI Old: ");
    after = Step::ReadNext;
  }
  if (!Canonical(file, PathKind::kFile, recordLine) || !NulFree(section, recordLine) || !NulFree(key, recordLine)) {
    return after;
  }
  const InstallNumber n = log_.installCount;
  const auto [record, known] = FindOrAdd(
      log_.iniEntries, iniEntryIndex_, RecordIndex::HashOf(file, section, key),
      [&](const IniEntryItem& entry) {
        return SameBytesIgnoringCase(entry.file, file) && SameBytesIgnoringCase(entry.section, section) &&
               SameBytesIgnoringCase(entry.key, key);
      },
      [&] { return IniEntryItem{file, section, key, oldValue, oldValue, false, n}; });
  // A rollback undoes what the latest installation changed, older entries included.
  log_.iniEntries[record].latestOldValue = oldValue;
  log_.iniEntries[record].lastInstall = n;
  return after;
}

Step LogReader::Execute(const ItemKind& kind) {
  const char* const prefix = kind.prefix;
  const std::string program = Ansi(ValueAfter(prefix));
  if (const char* fault = ProgramTextFault(program, leadBytes_)) {
    NoteDropped(line_, fault);
    return Step::ReadNext;  // a name line after it is then a stray line
  }
  const auto [record, known] = FindOrAdd(
      log_.executes, executeIndex_, RecordIndex::HashOf(program),
      [&](const ExecuteItem& execute) { return SameBytesIgnoringCase(execute.program, program); },
      [&] { return ExecuteItem{program, std::string(), false, 0}; });
  log_.executes[record].lastInstall = log_.installCount;
  if (known) return Step::ReadNext;  // a name line after it is then a stray line
  NextLine();
  if (!LineIs("Execute Name: ")) return Step::HandleLine;
  log_.executes[record].displayName = ValueAfter("Execute Name: ");
  return Step::ReadNext;
}

Step LogReader::Icon(const ItemKind&) {
  const std::string group = Ansi(ValueAfter("Icon Group: "));
  NextLine();
  if (!LineIs("Icon Name: ")) return Step::HandleLine;
  const std::string name = Ansi(ValueAfter("Icon Name: "));
  NextLine();
  if (!LineIs("Icon Cmd: ")) return Step::HandleLine;
  const std::string command = ValueAfter("Icon Cmd: ");
  if (!NulFree(group, "Icon Group: " + group) || !NulFree(name, "Icon Group: " + group)) return Step::ReadNext;
  const InstallNumber n = log_.installCount;
  const auto [record, known] = FindOrAdd(
      log_.icons, iconIndex_, RecordIndex::HashOf(group, name),
      [&](const IconItem& icon) {
        return SameBytesIgnoringCase(icon.group, group) && SameBytesIgnoringCase(icon.name, name);
      },
      [&] { return IconItem{group, name, command, false, n}; });
  log_.icons[record].command = command;
  return Step::ReadNext;
}

std::size_t LogReader::Backslashes(const std::string& path) const {
  std::size_t count = 0;
  for (std::size_t at = FindCharacter(path, '\\', leadBytes_); at != std::string::npos;
       at = FindCharacter(path, '\\', leadBytes_, at + 1)) {
    ++count;
  }
  return count;
}

// A directory worth recording: a drive path below the root, or a network path.
bool LogReader::AcceptableDirectory(const std::string& dir) {
  if (dir.size() <= 3) return false;
  if (dir[0] == '\\' && dir[1] == '\\') return true;
  const char letter = FoldCase(dir[0]);
  return letter >= 'A' && letter <= 'Z' && dir[1] == ':' && dir[2] == '\\';
}

DirectoryIndex& LogReader::Directories() {
  for (; indexedDirs_ < log_.dirs.size(); ++indexedDirs_) dirIndex_.Add(log_.dirs, indexedDirs_);
  return dirIndex_;
}

Step LogReader::MadeDir(const ItemKind&) {
  const std::string value = Ansi(ValueAfter("Made Dir: "));
  // Dropped whole: a directory not named canonically does not move the application's either.
  // Its single trailing backslash (real logs have one) is its own business, as before.
  if (!Canonical(value, PathKind::kSubdirectory, line_)) return Step::ReadNext;
  const std::string dir = value + "\\";
  // The application's directory is the outermost created directory that holds the log. A
  // directory of more components than the application's cannot hold the log, whatever form
  // either is written in: its short form (a lookup of each component) is not needed.
  if (Backslashes(dir) <= Backslashes(*appDir_)) {
    const std::string shortDir = machine_.NormalizePath(dir, false);
    if (StartsWithBytesIgnoringCase(*appDir_, shortDir)) appDir_->resize(shortDir.size());
  }
  if (!AcceptableDirectory(dir)) return Step::ReadNext;
  // One record per directory family: the outer directory takes the inner one's place.
  if (const std::optional<std::size_t> found = Directories().FirstAgreeing(log_.dirs, dir)) {
    DirItem& known = log_.dirs[*found];
    if (dir.size() < known.path.size()) {
      known.path = dir;
      dirIndex_.Cut(log_.dirs, *found);
    }
    known.madeInstall = log_.installCount;
    return Step::ReadNext;
  }
  log_.dirs.push_back({dir, false, 0, log_.installCount});
  return Step::ReadNext;
}

Step LogReader::FileTree(const ItemKind&) {
  std::string dir = Ansi(ValueAfter("File Tree: "));
  // The value names the tree's directory (below a root) or, in its last component, the files
  // to take.
  const bool pattern = FindCharacter(dir, '*', leadBytes_) != std::string::npos ||
                       FindCharacter(dir, '?', leadBytes_) != std::string::npos;
  if (!Canonical(dir, pattern ? PathKind::kFilePattern : PathKind::kSubdirectory, line_)) return Step::ReadNext;
  if (pattern && !Canonical(FolderOfFile(dir, leadBytes_), PathKind::kSubdirectory, line_)) return Step::ReadNext;
  // A whole tree ("\*.*", its backslash a character of its own) and a directory are kept as
  // the directory and a backslash; any other pattern keeps its form.
  const bool wholeTree =
      dir.size() >= 4 && dir.compare(dir.size() - 4, 4, "\\*.*") == 0 && LastBackslash(dir) == dir.size() - 4;
  if (wholeTree) dir.resize(dir.size() - 4);
  if (wholeTree || !pattern) dir += '\\';
  if (!AcceptableDirectory(dir)) return Step::ReadNext;
  if (const std::optional<std::size_t> found = Directories().FirstEqual(log_.dirs, dir)) {
    DirItem& known = log_.dirs[*found];
    known.treeInstall = log_.installCount;
    known.madeInstall = log_.installCount;
    return Step::ReadNext;
  }
  log_.dirs.push_back({dir, false, log_.installCount, log_.installCount});
  return Step::ReadNext;
}

}  // namespace dellwyn
