#include "dialog_watcher.h"

namespace testing_support {
namespace {

std::string TextOf(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && IsWindowVisible(window) && ClassOf(window) == "#32770") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

DialogWatcher::DialogWatcher() : thread_([this] { Watch(); }) {}

DialogWatcher::~DialogWatcher() {
  stop_ = true;
  thread_.join();
}

std::vector<SeenDialog> DialogWatcher::Seen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

void DialogWatcher::Watch() {
  while (!stop_) {
    Search search{GetCurrentProcessId(), nullptr};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      SeenDialog dialog;
      QueryPerformanceCounter(&dialog.seenAt);
      Sleep(50);  // let the dialog finish laying itself out
      dialog.caption = TextOf(search.found);
      HWND firstButton = nullptr;
      for (HWND child = GetWindow(search.found, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string kind = ClassOf(child);
        if (kind == "Button") {
          dialog.buttons.push_back(TextOf(child));
          if (!firstButton) firstButton = child;
        } else if (kind == "Static" && !TextOf(child).empty()) {
          dialog.texts.push_back(TextOf(child));
        }
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(dialog);
      }
      if (firstButton) {
        PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(firstButton), BN_CLICKED),
                     reinterpret_cast<LPARAM>(firstButton));
      }
      // Wait for it to go before looking for the next one.
      for (int i = 0; i < 100 && IsWindow(search.found) && IsWindowVisible(search.found); ++i) Sleep(20);
    }
    Sleep(2);
  }
}

}  // namespace testing_support
