// The files an installation log names one by one. A tree or wildcard removal deletes these:
// they are the installation's own. Whatever else it meets there may be a person's (notes,
// saved games, a document kept beside the program) and is not the log's to destroy.
#pragma once

#include <string>
#include <vector>

#include "log/core/install_log.h"
#include "log/core/record_index.h"

namespace dellwyn {

class NamedFiles {
 public:
  // Every file of every section: the copied, overwritten and system files and shortcuts,
  // their backups, the files kept for the repair check, the edited files and their backups,
  // the INI files, the log itself and its progress record. The log must outlive this object.
  NamedFiles(const InstallLog& log, const std::string& logPath);

  // True when a record names exactly this file (letters compared without regard to case; the
  // log's paths are canonical). The companions a help viewer makes beside a named help file
  // (".GID", ".FTS") count as named too: the removal of the help file deletes them as well.
  bool Names(const std::string& path);

 private:
  void Add(const std::string& path);
  void BuildIndex();
  bool Indexed(const std::string& path) const;

  const InstallLog& log_;
  std::string logPath_;
  std::string recordPath_;
  // Built at the first question, so a removal that meets no tree or wildcard pays nothing.
  bool built_ = false;
  std::vector<const std::string*> paths_;
  RecordIndex index_;
};

}  // namespace dellwyn
