// The repair's machine in a journaled run: every call passes on to the machine it wraps, and
// each change is written into the run's journal with its outcome. Looking is not recorded.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "journal_recorder.h"
#include "repair_machine.h"

namespace dellwyn {

class JournalingRepairMachine : public RepairMachine {
 public:
  JournalingRepairMachine(RepairMachine* wrapped, JournalRecorder& recorder) : wrapped_(wrapped), recorder_(recorder) {}

  std::unique_ptr<OpenInstalledFile> OpenInstalled(const std::string& path) override {
    return wrapped_->OpenInstalled(path);
  }
  std::optional<SourceSignature> SourceFile(const std::string& path) override { return wrapped_->SourceFile(path); }
  std::optional<std::string> NewListFile() override;
  void CreateShortcut(const std::string& path, const ShortcutLink& link) override;

 private:
  RepairMachine* wrapped_;  // none: only the uninstall's machines were wrapped
  JournalRecorder& recorder_;
};

}  // namespace dellwyn
