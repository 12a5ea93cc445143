// The repair's machine for a preview: installed files and installation programs are looked at
// for real; list files get made-up names in the temporary directory and exist only in the
// file overlay; nobody is asked for a path and no shortcut is made.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "pretend_failure.h"
#include "pretend_file_machine.h"
#include "repair_machine.h"

namespace dellwyn {

class PretendRepairMachine : public RepairMachine {
 public:
  PretendRepairMachine(RepairMachine& looked, PretendFileMachine& files, PretendFailure& failure,
                       std::string temporaryDirectory)
      : looked_(looked), files_(files), failure_(failure), temporaryDirectory_(std::move(temporaryDirectory)) {}

  std::unique_ptr<OpenInstalledFile> OpenInstalled(const std::string& path) override {
    return looked_.OpenInstalled(path);
  }
  std::optional<SourceSignature> SourceFile(const std::string& path) override { return looked_.SourceFile(path); }
  // "QRC" and a hexadecimal number, as the system's temporary names, free in the overlay.
  std::optional<std::string> NewListFile() override;
  void CreateShortcut(const std::string&, const ShortcutLink&) override { failure_.Succeed(); }

 private:
  RepairMachine& looked_;
  PretendFileMachine& files_;
  PretendFailure& failure_;
  std::string temporaryDirectory_;
  unsigned nextNumber_ = 1;
};

}  // namespace dellwyn
