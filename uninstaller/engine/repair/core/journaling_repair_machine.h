// What a journaled run records of the repair's machine (see journaling_machines.h): the list
// files made and the shortcuts made again.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/run/core/journal_recorder.h"
#include "engine/repair/core/repair_machine.h"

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
