#include "dialog_watcher.h"

#include "window_text.h"

namespace testing_support {
namespace {

struct Search {
  DWORD process;
  const std::string* caption;
  HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && IsWindowVisible(window) && WindowClassName(window) == "#32770" &&
      (search->caption->empty() || WindowText(window) == *search->caption)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

DialogWatcher::DialogWatcher(std::string answer, DWORD process, std::string caption)
    : answer_(std::move(answer)),
      process_(process ? process : GetCurrentProcessId()),
      caption_(std::move(caption)),
      thread_([this] { Watch(); }) {}

DialogWatcher::~DialogWatcher() {
  stop_ = true;
  thread_.join();
}

std::vector<SeenDialog> DialogWatcher::Seen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

namespace {

// What a dialog shows: its caption, texts and buttons.
SeenDialog Snapshot(HWND dialogWindow, const std::string& answer, HWND* button) {
  SeenDialog dialog;
  dialog.caption = WindowText(dialogWindow);
  *button = nullptr;
  for (HWND child = GetWindow(dialogWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const std::string kind = WindowClassName(child);
    if (kind == "Button") {
      dialog.buttons.push_back(WindowText(child));
      if (!*button || (!answer.empty() && WindowText(child) == answer)) *button = child;
    } else if (kind == "Static" && !WindowText(child).empty()) {
      dialog.texts.push_back(WindowText(child));
    }
  }
  return dialog;
}

}  // namespace

void DialogWatcher::Watch() {
  while (!stop_) {
    Search search{process_, &caption_, nullptr};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      LARGE_INTEGER foundAt;
      QueryPerformanceCounter(&foundAt);
      Sleep(50);  // let the dialog finish laying itself out
      HWND button = nullptr;
      SeenDialog dialog = Snapshot(search.found, answer_, &button);
      dialog.seenAt = foundAt;
      if (button) QueryPerformanceCounter(&dialog.answeredAt);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(dialog);
      }
      if (button) {
        PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
      }
      // Wait for it to go before looking for the next one (up to 10 s: a loaded machine may
      // take seconds). The next dialog may come up in the very same window handle, so a
      // dialog showing something else counts as gone.
      for (int i = 0; i < 500 && IsWindow(search.found) && IsWindowVisible(search.found); ++i) {
        HWND ignored = nullptr;
        const SeenDialog now = Snapshot(search.found, answer_, &ignored);
        if (now.texts != dialog.texts || now.buttons != dialog.buttons) break;
        Sleep(20);
      }
    }
    Sleep(2);
  }
}

}  // namespace testing_support
