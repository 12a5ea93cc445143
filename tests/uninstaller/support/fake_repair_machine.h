// The repair's machine, fake: installed files with their facts and contents, installation
// programs with their signatures, and list files made in a fake file machine. What it is
// asked is written into `journal`.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_file_machine.h"
#include "engine/repair/core/repair_machine.h"

namespace dellwyn {

struct FakeInstalledFile {
  InstalledFileFacts facts;
  std::string contents;
  bool readable = true;  // false: it opens, but reading it fails
};

class FakeRepairMachine : public RepairMachine {
 public:
  explicit FakeRepairMachine(FakeFileMachine& files) : files_(files) {}

  std::map<std::string, FakeInstalledFile> installed;  // by path; others are missing
  std::map<std::string, SourceSignature> programs;     // installation programs by path
  // "list NAME", "shortcut PATH", in order.
  std::vector<std::string> journal;
  // The shortcuts made, by path.
  std::map<std::string, ShortcutLink> shortcuts;
  // List files made so far; the next is named QRC<listsMade + 1>.TMP.
  int listsMade = 0;
  // The lengths of the pieces handed out while reading, for all files.
  std::vector<std::size_t> pieces;
  // Installed files open at the moment, and how often each was opened.
  int openNow = 0;
  std::map<std::string, int> openings;

  std::unique_ptr<OpenInstalledFile> OpenInstalled(const std::string& path) override;
  std::optional<SourceSignature> SourceFile(const std::string& path) override;
  std::optional<std::string> NewListFile() override;
  void CreateShortcut(const std::string& path, const ShortcutLink& link) override;


 private:
  FakeFileMachine& files_;
};

}  // namespace dellwyn
