// What a preview must ask the real system beyond the machines' own looks: whether a change
// would be allowed now. Both questions change nothing; the Win32 side answers them from the
// file system and the registry, tests from their made-up ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// What a change asks of a registry key.
enum class KeyChange {
  kValues,   // set and delete its values
  kSubKeys,  // create sub-keys under it
  kDeletion  // delete the key itself
};

// Lists what a registry key holds, so that a preview can tell what is left in a key once
// some of it is pretend-deleted, and tells whether a change to the key would be allowed.
// Roots are the log's root numbers, as for RegistryMachine.
class RegistryLister {
 public:
  virtual ~RegistryLister() = default;
  // The names in the order the registry lists them; nothing when the key cannot be opened.
  virtual std::optional<std::vector<std::string>> SubKeyNames(std::uint32_t root, const std::string& key) = 0;
  virtual std::optional<std::vector<std::string>> ValueNames(std::uint32_t root, const std::string& key) = 0;
  // True when the key can be opened with the rights `change` needs.
  virtual bool MayChange(std::uint32_t root, const std::string& key, KeyChange change) = 0;
};

}  // namespace dellwyn
