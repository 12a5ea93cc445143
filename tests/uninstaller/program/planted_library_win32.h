// Dellwyn.exe copied into a folder of its own, with copies of a library planted wherever a
// search by name would look: beside the program, in the current directory it is started in,
// in the root of that drive (the current directory once the removal begins) and in a folder
// at the head of the PATH. Anybody may write to such places; the uninstaller, which runs with
// the administrator's rights, must load none of them.
#pragma once

#include <string>
#include <vector>

#include "scratch_directory_win32.h"

namespace dellwyn::testing {

class PlantedLibrary {
 public:
  // `library`: the file to plant, under `name`, below `scratch`.
  PlantedLibrary(const ScratchDirectory& scratch, const std::string& library, const std::string& name);
  ~PlantedLibrary();
  PlantedLibrary(const PlantedLibrary&) = delete;
  PlantedLibrary& operator=(const PlantedLibrary&) = delete;

  // Every copy was planted, and the program copied.
  bool ready() const { return ready_; }
  // Where the copies lie.
  const std::vector<std::string>& places() const { return places_; }

  // Runs the copy of Dellwyn.exe with `arguments` to its end, started in the planted current
  // directory with the planted PATH folder first. False when it did not start or end.
  bool Run(const std::string& arguments) const;

 private:
  std::string program_;
  std::string startDirectory_;
  std::string pathFolder_;
  std::vector<std::string> places_;
  bool ready_ = false;
};

}  // namespace dellwyn::testing
