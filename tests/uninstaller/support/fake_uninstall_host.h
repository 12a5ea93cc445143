// The program around the uninstall, fake: progress lines, programs run and started, and the
// log file kept in a fake file machine. Everything asked of it is written into `journal`.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fake_file_machine.h"
#include "text/message_text.h"
#include "engine/programs/core/processes.h"
#include "engine/run/core/uninstall_driver.h"

namespace dellwyn {

// It also runs and starts the programs, into the same journal, so that a test sees them in
// order with the progress lines.
class FakeUninstallHost : public UninstallHost, public Processes {
 public:
  explicit FakeUninstallHost(FakeFileMachine& files) : files_(files) {}

  // "page HEADING", "line TEXT", "fit TEXT", "flush", "pump MS", "run PROGRAM | ARGUMENTS",
  // "start COMMAND", "cut PATH SIZE".
  std::vector<std::string> journal;
  // Called with every progress line shown (a test cancels the run from here).
  std::function<void(const std::string&)> onLine;
  // Called with every program run and its arguments (a test looks at what it was handed).
  std::function<void(const std::string&, const std::string&)> onRun;
  bool cutFails = false;
  // The progress page is up (a second run in one process finds it so).
  bool pageUp = false;
  ProgressCount progress;

  // The progress lines shown, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const std::string& entry : journal) {
      if (entry.compare(0, 5, "line ") == 0) lines.push_back(entry.substr(5));
    }
    return lines;
  }

  std::string MessageText(int number) override {
    const char* text = BuiltInMessage(number);
    return text ? text : "";
  }
  bool ShowProgressPage(int headingMessage) override {
    if (pageUp) return false;
    journal.push_back("page " + std::to_string(headingMessage));
    pageUp = true;
    return true;
  }
  void StartProgress(long total) override { progress = ProgressCount{0, total}; }
  void AdvanceProgress() override { ++progress.done; }
  void ShowProgressText(const std::optional<std::string>& text) override {
    if (!text) return;
    journal.push_back("line " + *text);
    if (onLine) onLine(*text);
  }
  // A fitted line is journalled as "fit TEXT", then shown as any other.
  void ShowFittedProgressText(const std::string& text) override {
    journal.push_back("fit " + text);
    ShowProgressText(text);
  }
  void FlushProgress() override { journal.push_back("flush"); }
  void PumpMessages(unsigned milliseconds) override { journal.push_back("pump " + std::to_string(milliseconds)); }
  void RunAndWait(const std::string& program, const std::string& arguments) override {
    journal.push_back("run " + program + " | " + arguments);
    if (onRun) onRun(program, arguments);
  }
  void StartCommand(const std::string& commandLine) override { journal.push_back("start " + commandLine); }
  std::optional<std::string> ReadFileAt(const std::string& path, std::uint64_t offset, std::size_t count) override {
    const std::optional<std::string> content = files_.ReadFile(path);
    if (!content || offset > content->size()) return std::nullopt;
    return content->substr(static_cast<std::size_t>(offset), count);
  }
  bool CutFile(const std::string& path, std::uint64_t size) override {
    journal.push_back("cut " + path + " " + std::to_string(size));
    const std::optional<std::string> content = files_.ReadFile(path);
    if (cutFails || !content || size > content->size()) return false;
    files_.AddFile(path, content->substr(0, static_cast<std::size_t>(size)));
    return true;
  }

 private:
  FakeFileMachine& files_;
};

}  // namespace dellwyn
