// Real directories and files for the path tests, made under the Windows temporary directory
// and removed again, and the system's own answers about their short and long names.
#pragma once

#include <string>
#include <vector>

namespace dellwyn::testing {

// A fresh directory whose name holds spaces (so it has a short name of its own), removed
// with everything below it when the test ends. path() is in long form.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  // path() + "\\" + relative
  std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }

 private:
  std::string path_;
};

// Creates the directory, or fails the test.
void MakeDirectory(const std::string& path);
// Creates (or empties) the file, or fails the test.
void MakeFile(const std::string& path);
// Removes the directory and everything below it; quiet when it is missing.
void RemoveTree(const std::string& path);
bool IsDirectory(const std::string& path);

// The names in the directory (without "." and ".."), sorted; entries of subdirectories are
// listed as "sub\\name".
std::vector<std::string> TreeEntries(const std::string& directory);

// What GetShortPathNameA / GetLongPathNameA give for an existing path ("" on failure).
std::string SystemShortPath(const std::string& path);
std::string SystemLongPath(const std::string& path);

// The text after the last backslash.
std::string LastComponent(const std::string& path);

// `prefix` and `n` with at least two digits ("d07"): the names of the many folders and files of
// the tests that race a removal.
std::string Numbered(const char* prefix, int n);

// Waits until a file or folder is at `path` (`present`) or is not, for at most `milliseconds`;
// false when it never came to that. For a program running beside the test, such as a racer.
bool WaitFor(const std::string& path, bool present, unsigned long milliseconds);

// Sets the current directory for the lifetime of the object and restores the previous one.
class CurrentDirectoryScope {
 public:
  explicit CurrentDirectoryScope(const std::string& directory);
  ~CurrentDirectoryScope();
  CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
  CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

 private:
  std::string previous_;
};

}  // namespace dellwyn::testing
