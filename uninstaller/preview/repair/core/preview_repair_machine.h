// The repair's machine for a preview: installed files and installation programs are looked at
// for real; list files get fake names in the temporary directory and exist only in the
// file overlay; nobody is asked for a path and no shortcut is made.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "preview/run/core/preview_failure.h"
#include "preview/files/core/preview_file_machine.h"
#include "engine/repair/core/repair_machine.h"

namespace dellwyn {

class PreviewRepairMachine : public RepairMachine {
 public:
  PreviewRepairMachine(RepairMachine& looked, PreviewFileMachine& files, PreviewFailure& failure,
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
  PreviewFileMachine& files_;
  PreviewFailure& failure_;
  std::string temporaryDirectory_;
  unsigned nextNumber_ = 1;
};

}  // namespace dellwyn
