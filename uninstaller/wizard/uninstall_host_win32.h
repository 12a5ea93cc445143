// The uninstall's surroundings on the running system: the wizard's progress page, the
// background window's waits, processes, and the log file.
#pragma once

#include "uninstall_driver.h"
#include "wizard_win32.h"

namespace dellwyn {

class Win32UninstallHost : public UninstallHost {
 public:
  // `wizard` becomes the progress page when its window exists (not in a silent run).
  explicit Win32UninstallHost(ItemDlg& wizard) : wizard_(wizard) {}

  std::string MessageText(int number) override;
  bool ShowProgressPage(int headingMessage) override;
  void StartProgress(long total) override;
  void AdvanceProgress() override;
  void ShowProgressText(const std::optional<std::string>& text) override;
  void ShowFittedProgressText(const std::string& text) override;
  void FlushProgress() override;
  void PumpMessages(unsigned milliseconds) override;
  std::optional<std::string> ReadFileAt(const std::string& path, std::uint64_t offset, std::size_t count) override;
  bool CutFile(const std::string& path, std::uint64_t size) override;

 private:
  ItemDlg& wizard_;
};

}  // namespace dellwyn
