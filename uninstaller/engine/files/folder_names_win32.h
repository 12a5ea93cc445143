// Whether files exist, answered for many files of the same folders from one listing of each
// folder instead of a look-up of every full path. A log names thousands of files in a few
// folders; each look-up by path walks the whole path again, a listing walks it once.
#pragma once

#include <map>
#include <set>
#include <string>

namespace dellwyn {

class FolderNames {
 public:
  // As GetFileAttributesA succeeds: a file or folder of that name (long or short, any case) is
  // there. The listing reflects the folder when it was taken: for one pass over a log, not for
  // a folder that changes meanwhile.
  bool Exists(const std::string& path);

 private:
  struct Folder {
    int asked = 0;
    bool listed = false;
    std::set<std::wstring> names;  // long and short names, in upper case
  };
  bool List(const std::string& folder, Folder& names);

  std::map<std::string, Folder> folders_;
};

}  // namespace dellwyn
