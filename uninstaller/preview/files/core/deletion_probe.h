// What a preview must ask the real file system beyond the file machine's own looks: whether
// a deletion or a write would be allowed now. Asking changes nothing; the Win32 side answers
// from the file system, tests from their fake one.
#pragma once

#include <string>

namespace dellwyn {

// Whether something holds a file (or directory) against a change.
enum class FileHold {
  kFree,    // the change may go ahead
  kInUse,   // another program has it open without sharing that access
  kDenied,  // the user has no right to it
};

// A file or directory as a deletion or a write would meet it.
struct ProbedFile {
  bool exists = false;
  bool directory = false;
  bool link = false;      // a junction or symbolic link
  bool readOnly = false;  // the read-only attribute, which stops deletions and writes alike
  FileHold deletion = FileHold::kFree;
  FileHold writing = FileHold::kFree;  // not asked for directories
};

class DeletionProbe {
 public:
  virtual ~DeletionProbe() = default;
  virtual ProbedFile Probe(const std::string& path) = 0;
  // True when a move or deletion at the next start of Windows may be scheduled (on the NT
  // family they are kept in a key that only administrators may write).
  virtual bool MayScheduleAtNextStart() = 0;
};

}  // namespace dellwyn
