/*
 * Writes the /L action log and routes the run's journal calls to it. A single ActionLogFile, held
 * in TheLog's function-local static, owns the file handle from StartActionLog until EndActionLog.
 * NoteRun, NoteAction and NotePhase write only while that log exists; RunJournal otherwise hands
 * out a NoJournal. Failed writes and failed actions both set Run().RunFailed.
 */
#include "action_log_win32.h"

#include <windows.h>

#include <cstdio>
#include <memory>

#include "action_journal.h"
#include "message_ids.h"
#include "messages_win32.h"
#include "run_state.h"

namespace dellwyn {
namespace {

std::string TimeStamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[32];
  // Local time as year-month-day hours:minutes:seconds, zero-padded; 32 bytes is more than that
  // format needs.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  return text;
}

class ActionLogFile : public ActionJournal {
 public:
  explicit ActionLogFile(HANDLE file) : file_(file) {}
  // The handle is closed exactly once: copying is deleted, and the one owner is TheLog's
  // unique_ptr.
  ~ActionLogFile() override { CloseHandle(file_); }
  ActionLogFile(const ActionLogFile&) = delete;
  ActionLogFile& operator=(const ActionLogFile&) = delete;

  void Line(const std::string& text) {
    const std::string line = TimeStamp() + "  " + text + "\r\n";
    // Opened for appending only: every write lands at the end, even when two runs share the file.
    DWORD written = 0;
    // A short write counts as a failure as well, since the record would then miss part of a line.
    if (!WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) || written != line.size()) {
      Run().RunFailed = true;
    }
  }

  void BeginPhase(const std::string& name) override { phase_ = name; }
  void Action(const std::string& action, const std::string& object, ActionOutcome outcome,
              const std::string& reason) override {
    Line(ActionLine(phase_, action, object, outcome, reason));
  }

 private:
  HANDLE file_;
  std::string phase_;
};

std::unique_ptr<ActionLogFile>& TheLog() {
  static std::unique_ptr<ActionLogFile> log;
  return log;
}

}  // namespace

bool StartActionLog(const std::string& path) {
  // OPEN_ALWAYS creates the file when it is missing and keeps existing content. Sharing read and
  // write lets the log be viewed, or written by another run, while this run holds it.
  const HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // A second call replaces the log, closing the handle of the one before.
  TheLog() = std::make_unique<ActionLogFile>(file);
  return true;
}

void ShowActionLogFailure(const std::string& path) {
  // The text is built, and LastFailureReason read, before MessageText and MessageBoxA can change
  // the thread's last error.
  const std::string text =
      "The action log " + path + " could not be opened (" + LastFailureReason() + ").\r\n\r\nNothing was changed.";
  MessageBoxA(nullptr, text.c_str(), MessageText(kUninstallCaption, 256).c_str(), MB_OK | MB_ICONSTOP);
}

bool ActionLogKept() { return TheLog() != nullptr; }

void NoteRun(const std::string& text) {
  if (TheLog()) TheLog()->Line(text);
}

ActionJournal& RunJournal() {
  static NoJournal nowhere;
  if (TheLog()) return *TheLog();
  return nowhere;
}

void NoteAction(const std::string& action, const std::string& object, ActionOutcome outcome,
                const std::string& reason) {
  // The failure counts even when no log is kept.
  if (outcome == ActionOutcome::kFailed) Run().RunFailed = true;
  RunJournal().Action(action, object, outcome, reason);
}

void NotePhase(const std::string& name) { RunJournal().BeginPhase(name); }

std::string LastFailureReason() {
  const DWORD error = GetLastError();
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // FormatMessageA allocates the text itself and it is freed with LocalFree. An unknown code falls
  // back to "error", so the result still carries the number, as in "error (1234)".
  std::string reason = length > 0 && text ? std::string(text, length) : std::string("error");
  if (text) LocalFree(text);
  // System texts end in CR LF, which would break the log's one-line-per-entry layout.
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason + " (" + std::to_string(error) + ")";
}

void EndActionLog() {
  if (!TheLog()) return;
  TheLog()->Line("end");
  // Later notes find no log and write nothing.
  TheLog().reset();
}

}  // namespace dellwyn
