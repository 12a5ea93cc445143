#include "engine/files/core/named_files.h"

#include "engine/files/core/directory_rules.h"
#include "text/log_text.h"
#include "engine/run/core/run_progress.h"

namespace dellwyn {
namespace {

// The help file whose companion the path would be ("C:\APP\A.GID" gives "C:\APP\A.HLP"),
// or an empty text when the path is no such companion.
std::string HelpFileOfCompanion(const std::string& path) {
  if (path.size() <= 4) return std::string();
  const std::string extension = path.substr(path.size() - 4);
  if (!SameBytesIgnoringCase(extension, ".GID") && !SameBytesIgnoringCase(extension, ".FTS")) return std::string();
  return path.substr(0, path.size() - 4) + ".HLP";
}

}  // namespace

NamedFiles::NamedFiles(const InstallLog& log, const std::string& logPath)
    : log_(log), logPath_(logPath), recordPath_(ProgressRecordPath(logPath)) {}

void NamedFiles::Add(const std::string& path) {
  // A wildcard record names no file of its own: what it matches is what this set is asked about.
  if (path.empty() || HasWildcard(path)) return;
  index_.Add(RecordIndex::HashOf(path), paths_.size());
  paths_.push_back(&path);
}

void NamedFiles::BuildIndex() {
  for (const auto* files : {&log_.files, &log_.systemFiles, &log_.checkFiles}) {
    for (const FileItem& file : *files) {
      Add(file.path);
      Add(file.backupPath);
    }
  }
  for (const EditItem& edit : log_.edits) {
    Add(edit.path);
    Add(edit.backupPath);
  }
  for (const IniFileItem& file : log_.iniFiles) Add(file.path);
  Add(logPath_);
  Add(recordPath_);
  built_ = true;
}

bool NamedFiles::Indexed(const std::string& path) const {
  return index_
      .Find(RecordIndex::HashOf(path), [&](std::size_t record) { return SameBytesIgnoringCase(*paths_[record], path); })
      .has_value();
}

bool NamedFiles::Names(const std::string& path) {
  if (!built_) BuildIndex();
  if (Indexed(path)) return true;
  const std::string helpFile = HelpFileOfCompanion(path);
  return !helpFile.empty() && Indexed(helpFile);
}

}  // namespace dellwyn
