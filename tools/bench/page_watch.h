// The name of the event page_watch.dll sets in process `process` once its progress page shows.
#pragma once

#include <windows.h>

#include <string>

inline std::string PageShownEventName(DWORD process) {
  return "DellwynBenchPageShown" + std::to_string(process);
}
