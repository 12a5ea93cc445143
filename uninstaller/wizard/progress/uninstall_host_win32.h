// The uninstall's surroundings on the running system: the wizard's progress page, the
// background window's waits, processes, and the log file.
#pragma once

#include "wizard/startup/messages_win32.h"
#include "wizard/progress/progress_win32.h"
#include "wizard/startup/core/run_state.h"
#include "engine/run/core/uninstall_driver.h"
#include "wizard/windows/wizard_win32.h"

namespace dellwyn {

class Win32UninstallHost : public UninstallHost {
 public:
  // `wizard` becomes the progress page when its window exists (not in a silent run); either
  // way the removal has started then (`results.RemovalStarted`). The texts come from
  // `settings`, the line, the bar and the waits go to `progress`.
  Win32UninstallHost(WizardWindow& wizard, ProgressPage& progress, RunResults& results, const SettingsFile& settings)
      : wizard_(wizard), progress_(progress), results_(results), settings_(settings) {}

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
  WizardWindow& wizard_;
  ProgressPage& progress_;
  RunResults& results_;
  const SettingsFile& settings_;
};

}  // namespace dellwyn
