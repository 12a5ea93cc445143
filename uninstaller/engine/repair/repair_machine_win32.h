// The repair's machine on the running system: installed files and the installation program
// as the file system reports them, list files in the temporary directory, and shortcuts
// through the shell link object.
#pragma once

#include "engine/repair/core/repair_machine.h"

namespace dellwyn {

class Win32RepairMachine : public RepairMachine {
 public:
  std::unique_ptr<OpenInstalledFile> OpenInstalled(const std::string& path) override;
  std::optional<SourceSignature> SourceFile(const std::string& path) override;
  std::optional<std::string> NewListFile() override;
  void CreateShortcut(const std::string& path, const ShortcutLink& link) override;
};

}  // namespace dellwyn
