// The uninstall's and the repair's surroundings for a preview: no windows, no prompts, no
// programs run; the log file and the list files only in the preview's file overlay.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "database_engine.h"
#include "pretend_failure.h"
#include "pretend_file_machine.h"
#include "pretend_probes.h"
#include "repair_machine.h"
#include "shared_files.h"
#include "uninstall_driver.h"

namespace dellwyn {

// The log file is read and cut through the preview's file machine, which looks at the real
// file; nothing else reaches the system.
class PretendUninstallHost : public UninstallHost {
 public:
  PretendUninstallHost(PretendFileMachine& files, DeletionProbe& probe, PretendFailure& failure)
      : files_(files), probe_(probe), failure_(failure) {}

  // The built-in texts: a preview reads no settings file.
  std::string MessageText(int number) override;
  // The page is "set up" once, so that the programs are pretended to run as in a real run.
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
  PretendFileMachine& files_;
  DeletionProbe& probe_;
  PretendFailure& failure_;
  bool pageShown_ = false;
  ProgressCount progress_;
};

// Installed files and installation programs are looked at for real; list files get made-up
// names in the temporary directory and exist only in the file overlay; nobody is asked for
// a path and no shortcut is made.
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

// Nothing is started; starting is predicted to succeed.
class PretendProcesses : public Processes {
 public:
  explicit PretendProcesses(PretendFailure& failure) : failure_(failure) {}
  void RunAndWait(const std::string&, const std::string&) override { failure_.Succeed(); }
  void StartCommand(const std::string&) override { failure_.Succeed(); }

 private:
  PretendFailure& failure_;
};

// The questions answered as a silent run answers them: nobody is asked, a shared file no
// program uses is kept, a database engine whose server runs is left installed, and an
// installation program that is not where the log says is not looked for.
class PretendQuestions : public Questions {
 public:
  std::string MessageText(int number) override;
  SharedFileAnswer AskSharedFileQuestion(const std::string&) override { return SharedFileAnswer::kKeep; }
  ServerAnswer AskToStopServer() override { return ServerAnswer::kLeaveInstalled; }
  std::optional<std::string> AskInstallationPath(const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

}  // namespace dellwyn
