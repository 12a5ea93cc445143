// page_watch.dll: loaded into a Dellwyn.exe that uninstall_bench starts, as a hook on the
// messages its main thread's windows get. It sets the event named PageShownEventName(process)
// the moment the progress page's line is visible, so that the benchmark knows the page showed
// however briefly it stood (a run of one file shows it for a few milliseconds).
#include <windows.h>

#include "page_watch.h"
#include "wizard/resources/resource_ids.h"

namespace {

bool ProgressLineVisible(HWND window) {
  const HWND line = GetDlgCtrlID(window) == DW_WIZARD_PROGRESS_LINE ? window : GetDlgItem(window, DW_WIZARD_PROGRESS_LINE);
  return line && IsWindowVisible(line);
}

void SayShown() {
  const HANDLE shown = OpenEventA(EVENT_MODIFY_STATE, FALSE, PageShownEventName(GetCurrentProcessId()).c_str());
  if (!shown) return;
  SetEvent(shown);
  CloseHandle(shown);
}

}  // namespace

// A window is shown by a change of its position's flags, sent to it (WM_WINDOWPOSCHANGED), or
// by WM_SHOWWINDOW; either is looked at once the window has handled it.
extern "C" __declspec(dllexport) LRESULT CALLBACK PageWatchHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if ((sent->message == WM_WINDOWPOSCHANGED || sent->message == WM_SHOWWINDOW) && ProgressLineVisible(sent->hwnd)) {
      SayShown();
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
