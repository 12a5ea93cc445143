// The uninstall's and the repair's surroundings for a preview: no windows, no prompts; the
// log file only in the preview's file overlay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/components/core/database_engine.h"
#include "preview/files/core/deletion_probe.h"
#include "preview/run/core/preview_failure.h"
#include "preview/files/core/preview_file_machine.h"
#include "engine/registry/core/shared_files.h"
#include "engine/run/core/uninstall_driver.h"

namespace dellwyn {

// The log file is read and cut through the preview's file machine, which looks at the real
// file; nothing else reaches the system.
class PreviewUninstallHost : public UninstallHost {
 public:
  PreviewUninstallHost(PreviewFileMachine& files, DeletionProbe& probe, PreviewFailure& failure)
      : files_(files), probe_(probe), failure_(failure) {}

  // The built-in texts: a preview reads no settings file.
  std::string MessageText(int number) override;
  // The page is "set up" once, so that the programs are previewed to run as in a real run.
  bool ShowProgressPage(int) override {
    const bool first = !pageShown_;
    pageShown_ = true;
    return first;
  }
  void StartProgress(long total) override { progress_ = ProgressCount{0, total}; }
  void AdvanceProgress() override { ++progress_.done; }
  void ShowProgressText(const std::optional<std::string>&) override {}
  void ShowFittedProgressText(const std::string&) override {}
  void FlushProgress() override {}
  void PumpMessages(unsigned) override {}
  std::optional<std::string> ReadFileAt(const std::string& path, std::uint64_t offset, std::size_t count) override;
  // Predicts the cut (it succeeds when the file exists and may be written) and keeps the
  // shorter file in the overlay.
  bool CutFile(const std::string& path, std::uint64_t size) override;

  // Where the bar would stand.
  const ProgressCount& Progress() const { return progress_; }

 private:
  PreviewFileMachine& files_;
  DeletionProbe& probe_;
  PreviewFailure& failure_;
  bool pageShown_ = false;
  ProgressCount progress_;
};

// The preview's answers, as a silent run would give them: a shared file no program uses is
// kept, a database engine whose server runs is left installed, and an installation program
// that is not where the log says is not looked for. A preview runs silent, so the engine
// itself answers for it before it would ask; these answer whatever still asks.
class PreviewQuestions : public Questions {
 public:
  std::string MessageText(int number) override;
  SharedFileAnswer AskSharedFileQuestion(const std::string&) override { return SharedFileAnswer::kKeep; }
  ServerAnswer AskToStopServer() override { return ServerAnswer::kLeaveInstalled; }
  std::optional<std::string> AskInstallationPath(const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

}  // namespace dellwyn
