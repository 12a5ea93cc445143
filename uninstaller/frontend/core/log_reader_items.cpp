// INI, program, icon and directory lines of the log.

#include "log_reader_impl.h"
#include "log_text.h"

namespace dellwyn {

Step LogReader::IniNew() {
  NextLine();
  if (!LineIs("INI File: ")) return Step::HandleLine;
  const std::string path = Ansi(ValueAfter("INI File: "));
  if (!OnRemovableDrive(path) && machine_.FileExists(path)) {
    bool known = false;
    for (IniFileItem& file : log_.iniFiles) {
      if (EqualsNoCase(file.path, path)) {
        file.lastInstall = log_.installCount;
        known = true;
        break;
      }
    }
    if (!known) log_.iniFiles.push_back({path, false, log_.installCount});
  }
  // The entries written into a new file go with the file; the next "INI File: " or
  // "INI New: " line begins something else.
  for (NextLine(); LineIs("INI ") && FoldCase(line_[4]) != 'F' && FoldCase(line_[4]) != 'N';) {
    NextLine();
  }
  return Step::HandleLine;
}

Step LogReader::IniEntry() {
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
  const std::uint64_t hash = RecordIndex::HashOf(file, section, key);
  const std::optional<std::size_t> found = iniEntryIndex_.Find(hash, [&](std::size_t record) {
    const IniEntryItem& entry = log_.iniEntries[record];
    return EqualsNoCase(entry.file, file) && EqualsNoCase(entry.section, section) && EqualsNoCase(entry.key, key);
  });
  if (found) {
    log_.iniEntries[*found].latestOldValue = oldValue;
    return after;
  }
  log_.iniEntries.push_back({file, section, key, oldValue, oldValue, false, log_.installCount});
  iniEntryIndex_.Add(hash, log_.iniEntries.size() - 1);
  return after;
}

Step LogReader::Execute(const char* prefix) {
  const std::string program = Ansi(ValueAfter(prefix));
  for (ExecuteItem& execute : log_.executes) {
    if (EqualsNoCase(execute.program, program)) {
      // A name line after it is then a stray line.
      execute.lastInstall = log_.installCount;
      return Step::ReadNext;
    }
  }
  log_.executes.push_back({program, std::string(), false, log_.installCount});
  NextLine();
  if (!LineIs("Execute Name: ")) return Step::HandleLine;
  log_.executes.back().displayName = ValueAfter("Execute Name: ");
  return Step::ReadNext;
}

Step LogReader::Icon() {
  const std::string group = Ansi(ValueAfter("Icon Group: "));
  NextLine();
  if (!LineIs("Icon Name: ")) return Step::HandleLine;
  const std::string name = Ansi(ValueAfter("Icon Name: "));
  NextLine();
  if (!LineIs("Icon Cmd: ")) return Step::HandleLine;
  const std::string command = ValueAfter("Icon Cmd: ");
  for (IconItem& icon : log_.icons) {
    if (EqualsNoCase(icon.group, group) && EqualsNoCase(icon.name, name)) {
      icon.command = command;
      return Step::ReadNext;
    }
  }
  log_.icons.push_back({group, name, command, false, log_.installCount});
  return Step::ReadNext;
}

// A directory worth recording: a drive path below the root, or a network path.
bool LogReader::AcceptableDirectory(const std::string& dir) {
  if (dir.size() <= 3) return false;
  if (dir[0] == '\\' && dir[1] == '\\') return true;
  const char letter = FoldCase(dir[0]);
  return letter >= 'A' && letter <= 'Z' && dir[1] == ':' && dir[2] == '\\';
}

Step LogReader::MadeDir() {
  const std::string dir = Ansi(ValueAfter("Made Dir: ")) + "\\";
  // The application's directory is the outermost created directory that holds the log.
  const std::string shortDir = machine_.NormalizePath(dir, false);
  if (StartsWithNoCase(*appDir_, shortDir)) appDir_->resize(shortDir.size());
  if (!AcceptableDirectory(dir)) return Step::ReadNext;
  // One record per directory family: the outer directory takes the inner one's place.
  for (DirItem& known : log_.dirs) {
    if (AgreeOverShorter(known.path, dir)) {
      if (dir.size() < known.path.size()) known.path = dir;
      known.madeInstall = log_.installCount;
      return Step::ReadNext;
    }
  }
  log_.dirs.push_back({dir, false, 0, log_.installCount});
  return Step::ReadNext;
}

Step LogReader::FileTree() {
  std::string dir = Ansi(ValueAfter("File Tree: "));
  if (dir.size() >= 4 && dir.compare(dir.size() - 4, 4, "\\*.*") == 0) dir.resize(dir.size() - 4);
  if (dir.find_first_of("*?") == std::string::npos) dir += '\\';
  if (!AcceptableDirectory(dir)) return Step::ReadNext;
  for (DirItem& known : log_.dirs) {
    if (EqualsNoCase(known.path, dir)) {
      known.treeInstall = log_.installCount;
      known.madeInstall = log_.installCount;
      return Step::ReadNext;
    }
  }
  log_.dirs.push_back({dir, false, log_.installCount, log_.installCount});
  return Step::ReadNext;
}

}  // namespace dellwyn
