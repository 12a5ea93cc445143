// The repair's machine, made up: installed files with their facts and contents, installation
// programs with their signatures, list files made in a made-up file machine, and scripted
// answers to the path prompt. What it is asked is written into `journal`.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_file_machine.h"
#include "repair_machine.h"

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
  // The answers of the path prompt in turn: a path (OK) or nothing (Cancel); when none is
  // left the prompt is cancelled.
  std::deque<std::optional<std::string>> promptAnswers;
  // "prompt SIGNATURE | PATH", "list NAME", "shortcut PATH", in order.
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
  std::optional<std::string> AskInstallationPath(const std::string& signature, const std::string& path) override;
  void CreateShortcut(const std::string& path, const ShortcutLink& link) override;

  // The prompts shown, as "SIGNATURE | PATH".
  std::vector<std::string> Prompts() const;

 private:
  FakeFileMachine& files_;
};

}  // namespace dellwyn
