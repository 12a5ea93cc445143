#include "dialog_watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "window_text.h"

namespace testing_support {
namespace {

// How long a box nobody named may stand unchanged before it counts as left for good. A
// loading window that goes away by itself does so well within it, even on a loaded machine.
constexpr DWORD kStuckMilliseconds = 30000;

// A window's text as the system keeps it. GetWindowText would send WM_GETTEXT to a window of
// this process and wait for its thread, which may be the test's own thread, busy elsewhere or
// waiting for this watcher: the watcher reads texts without asking the window.
std::string KeptText(HWND window) {
  wchar_t wide[1024] = L"";
  const int length = InternalGetWindowText(window, wide, 1024);
  if (length <= 0) return "";
  const int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return "";
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, length, text.data(), size, nullptr, nullptr);
  return text;
}

// A button's caption as a reader sees it: without its access-key marks, so that "&OK" and
// "OK" name the same button ("&&" shows one '&').
std::string WithoutAccessKeys(const std::string& caption) {
  std::string plain;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      plain += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      plain += '&';
      ++i;
    }
  }
  return plain;
}

// What a dialog shows. `named` gets its visible, enabled button captioned `answer` (nullptr:
// none); `box` tells whether it is made of texts and buttons only, as message boxes and
// questions are (a wizard page, with its lists, is not).
SeenDialog ReadDialog(HWND dialogWindow, const std::string& answer, HWND* named, bool* box) {
  SeenDialog dialog;
  dialog.caption = KeptText(dialogWindow);
  *named = nullptr;
  *box = true;
  const std::string wanted = WithoutAccessKeys(answer);
  for (HWND child = GetWindow(dialogWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const std::string kind = WindowClassName(child);
    const std::string text = KeptText(child);
    if (kind == "Button") {
      dialog.buttons.push_back(text);
      if (!*named && WithoutAccessKeys(text) == wanted && IsWindowVisible(child) && IsWindowEnabled(child)) {
        *named = child;
      }
    } else if (kind == "Static") {
      if (!text.empty()) dialog.texts.push_back(text);
    } else if (kind != "Edit") {
      *box = false;
    }
  }
  *box = *box && !dialog.buttons.empty();
  return dialog;
}

struct Search {
  DWORD process;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && IsWindowVisible(window) && WindowClassName(window) == "#32770") {
    search->found.push_back(window);
  }
  return TRUE;
}

// The visible dialogs of `process`, topmost first. Only looked up here: their texts are read
// once the enumeration is over.
std::vector<HWND> DialogsOf(DWORD process) {
  Search search{process, {}};
  EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool SameContent(const SeenDialog& a, const SeenDialog& b) {
  return a.caption == b.caption && a.texts == b.texts && a.buttons == b.buttons;
}

}  // namespace

std::string Describe(const SeenDialog& dialog) {
  std::string description = "\"" + dialog.caption + "\":";
  for (const std::string& text : dialog.texts) description += " \"" + text + "\"";
  for (const std::string& button : dialog.buttons) description += " [" + button + "]";
  return description;
}

DialogWatcher::DialogWatcher(std::string answer, DWORD process, std::string caption, std::string text)
    : answer_(std::move(answer)),
      process_(process ? process : GetCurrentProcessId()),
      caption_(std::move(caption)),
      text_(std::move(text)),
      thread_([this] { Watch(); }) {}

DialogWatcher::~DialogWatcher() {
  stop_ = true;
  thread_.join();
  for (const std::string& box : unanswered_) {
    ADD_FAILURE() << "a box nobody named was left unanswered (the watcher names [" << answer_ << "]"
                  << (caption_.empty() ? "" : " in \"" + caption_ + "\"")
                  << (text_.empty() ? "" : " holding \"" + text_ + "\"") << "): " << box;
  }
}

std::vector<SeenDialog> DialogWatcher::Seen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

bool DialogWatcher::Wanted(const SeenDialog& dialog, HWND namedButton) const {
  if (!namedButton) return false;
  if (!caption_.empty() && dialog.caption != caption_) return false;
  return text_.empty() || std::any_of(dialog.texts.begin(), dialog.texts.end(), [&](const std::string& shown) {
           return shown.find(text_) != std::string::npos;
         });
}

void DialogWatcher::Watch() {
  while (!stop_) {
    HWND match = nullptr;
    std::map<HWND, Standing> standing;
    for (HWND dialog : DialogsOf(process_)) {
      HWND named = nullptr;
      bool box = false;
      const SeenDialog content = ReadDialog(dialog, answer_, &named, &box);
      if (!match && Wanted(content, named)) {
        match = dialog;
      } else if (box) {
        Track(standing, dialog, content);
      }
    }
    unnamed_.swap(standing);
    for (auto& [window, box] : unnamed_) {
      if (!box.reported && GetTickCount() - box.since >= kStuckMilliseconds) ReportStuck(box);
    }
    if (match) Answer(match);
    ++looks_;
    Sleep(2);
  }
  if (Seen().empty()) NoteBoxesLeftStanding();
}

void DialogWatcher::WaitForALook() const {
  // The pass running at the call may have begun before a box came up: the next one has not.
  const unsigned wanted = looks_ + 2;
  while (looks_ < wanted && !stop_) Sleep(2);
}

// A watcher that answered nothing may have been waiting for a box that came up otherwise than
// named: what stands as it ends is what the test met instead.
void DialogWatcher::NoteBoxesLeftStanding() {
  for (HWND dialog : DialogsOf(process_)) {
    HWND named = nullptr;
    bool box = false;
    const SeenDialog content = ReadDialog(dialog, answer_, &named, &box);
    const auto known = unnamed_.find(dialog);
    const bool reported =
        known != unnamed_.end() && known->second.reported && SameContent(known->second.content, content);
    if (box && !reported && !Wanted(content, named)) unanswered_.push_back(Describe(content));
  }
}

// Keeps `dialog` among the boxes standing unnamed, with the time it first showed `content`.
void DialogWatcher::Track(std::map<HWND, Standing>& standing, HWND dialog, const SeenDialog& content) {
  const auto before = unnamed_.find(dialog);
  if (before != unnamed_.end() && SameContent(before->second.content, content)) {
    standing.emplace(dialog, before->second);
  } else {
    standing.emplace(dialog, Standing{content, GetTickCount(), false});
  }
}

void DialogWatcher::ReportStuck(Standing& box) {
  box.reported = true;
  const std::string description = Describe(box.content);
  std::fprintf(stderr, "dialog watcher: a box nobody named stands unanswered: %s\n", description.c_str());
  std::fflush(stderr);
  unanswered_.push_back(description);
  if (process_ == GetCurrentProcessId()) {
    std::fprintf(stderr, "dialog watcher: it holds this test program in its modal loop; ending the program\n");
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
  }
}

void DialogWatcher::Answer(HWND dialogWindow) {
  LARGE_INTEGER foundAt;
  QueryPerformanceCounter(&foundAt);
  Sleep(50);  // let the dialog finish laying itself out
  HWND button = nullptr;
  bool box = false;
  SeenDialog dialog = ReadDialog(dialogWindow, answer_, &button, &box);
  // It may have changed meanwhile (the next box in the same window): it is looked at again.
  if (!Wanted(dialog, button)) return;
  dialog.seenAt = foundAt;
  QueryPerformanceCounter(&dialog.answeredAt);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(dialog);
  }
  PostMessageA(dialogWindow, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  // Wait for it to go before looking for the next one (up to 10 s: a loaded machine may take
  // seconds). The next dialog may come up in the very same window handle, so a dialog showing
  // something else counts as gone.
  for (int i = 0; i < 500 && !stop_ && IsWindow(dialogWindow) && IsWindowVisible(dialogWindow); ++i) {
    HWND ignored = nullptr;
    const SeenDialog now = ReadDialog(dialogWindow, answer_, &ignored, &box);
    if (!SameContent(now, dialog)) break;
    Sleep(20);
  }
}

}  // namespace testing_support
