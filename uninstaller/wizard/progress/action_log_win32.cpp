/*
 * Writes the /L action log. ActionLog opens the file in Start and hands it to File, which stamps
 * and appends each line. Once a write fails, the file stays broken and raises the run's failure
 * flag. When there is no file, Journal returns a journal that keeps nothing. End writes the last
 * line and keeps the broken state after the file is closed.
 */
#include "wizard/progress/action_log_win32.h"

#include <windows.h>

#include <cstdio>
#include <utility>

#include "text/message_ids.h"
#include "engine/system/open_by_path_win32.h"

namespace dellwyn {
namespace {

std::string TimeStamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[32];
  // Each field is zero-padded, so nine past five and three seconds reads 09:05:03.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  return text;
}

}  // namespace

class ActionLog::File : public ActionJournal {
 public:
  File(OwnedHandle file, bool& runFailed) : file_(std::move(file)), runFailed_(runFailed) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  void Line(const std::string& text) {
    if (broken_) return;
    const std::string line = TimeStamp() + "  " + text + "\r\n";
    // Opened for appending only: every write lands at the end, even when two runs share the file.
    DWORD written = 0;
    const bool wrote = WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) != FALSE;
    // A short write is a failure too: a line cut in half would leave the record looking whole.
    if (wrote && written == line.size()) return;
    // A full disk takes part of a line and reports success (seen under Wine).
    if (wrote) SetLastError(ERROR_DISK_FULL);
    reason_ = LastFailureReason();
    broken_ = true;
    runFailed_ = true;
  }

  bool Broken() const override { return broken_; }
  const std::string& Reason() const { return reason_; }

  void BeginPhase(const std::string& name) override { phase_ = name; }
  void Action(const std::string& action, const std::string& object, ActionOutcome outcome,
              const std::string& reason) override {
    Line(ActionLine(phase_, action, object, outcome, reason));
  }

 private:
  OwnedHandle file_;
  bool& runFailed_;
  std::string phase_;
  bool broken_ = false;
  std::string reason_;
};

ActionLog::ActionLog(bool& runFailed) : runFailed_(runFailed) {}

ActionLog::~ActionLog() { End(); }

bool ActionLog::Start(const std::string& path) {
  OwnedHandle file = OpenFileToAppend(path, OthersMay::kReadAndWrite, Appending::kCached);
  if (!file) return false;
  path_ = path;
  // File holds a reference to the same flag as ActionLog, so a failed write marks the run as
  // failed.
  file_ = std::make_unique<File>(std::move(file), runFailed_);
  return true;
}

void ActionLog::NoteRun(const std::string& text) {
  if (file_) file_->Line(text);
}

ActionJournal& ActionLog::Journal() {
  if (file_) return *file_;
  // With no log open, actions go to the journal that keeps nothing.
  return nowhere_;
}

void ActionLog::NoteAction(const std::string& action, const std::string& object, ActionOutcome outcome,
                           const std::string& reason) {
  // A failed action fails the run even when no log is kept.
  if (outcome == ActionOutcome::kFailed) runFailed_ = true;
  Journal().Action(action, object, outcome, reason);
}

void ActionLog::NotePhase(const std::string& name) { Journal().BeginPhase(name); }

void ActionLog::End() {
  if (!file_) return;
  file_->Line("end");
  // Copied before the file goes, so Broken and BrokenReason still answer after the log is closed;
  // a second End does nothing.
  broken_ = file_->Broken();
  brokenReason_ = file_->Reason();
  file_.reset();
}

bool ActionLog::Broken() const { return file_ ? file_->Broken() : broken_; }

std::string ActionLog::BrokenReason() const { return file_ ? file_->Reason() : brokenReason_; }

void ReportBrokenActionLog(const ActionLog& log, bool silent, const SettingsFile& settings) {
  const std::string text = "The action log " + log.Path() + " could not be written (" + log.BrokenReason() +
                           "): the run stopped before its next change.";
  if (!silent) {
    MessageBoxA(nullptr, text.c_str(), settings.MessageText(kUninstallCaption, 256).c_str(), MB_OK | MB_ICONSTOP);
    return;
  }
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // A silent run with no standard error reports nothing.
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  const std::string line = "Dellwyn: " + text + "\r\n";
  DWORD written = 0;
  WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void ShowActionLogFailure(const std::string& path, const SettingsFile& settings) {
  const std::string text =
      "The action log " + path + " could not be opened (" + LastFailureReason() + ").\r\n\r\nNothing was changed.";
  MessageBoxA(nullptr, text.c_str(), settings.MessageText(kUninstallCaption, 256).c_str(), MB_OK | MB_ICONSTOP);
}


}  // namespace dellwyn
