// Stands in for the software-management system's library. It appends "loaded" to the file
// named by DELLWYN_FAKE_ISMIF32_RECORD when a process loads it, and each call's eight
// arguments, one per line, and answers with DELLWYN_FAKE_ISMIF32_RESULT ("0" for a refusal,
// anything else accepts).
#include <windows.h>

#include <string>

namespace {

std::string Environment(const char* name) {
  char value[MAX_PATH + 1] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void Record(const std::string& text) {
  const std::string recordPath = Environment("DELLWYN_FAKE_ISMIF32_RECORD");
  const HANDLE file = CreateFileA(recordPath.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Record("loaded\n");
  return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI InstallStatusMIF(LPCSTR name, LPCSTR manufacturer, LPCSTR product,
                                                              LPCSTR version, LPCSTR locale, LPCSTR serialNumber,
                                                              LPCSTR description, BOOL success) {
  std::string record;
  for (const LPCSTR text : {name, manufacturer, product, version, locale, serialNumber, description})
    record += std::string(text ? text : "(null)") + "\n";
  record += std::to_string(success) + "\n";
  Record(record);
  return Environment("DELLWYN_FAKE_ISMIF32_RESULT") == "0" ? FALSE : TRUE;
}
