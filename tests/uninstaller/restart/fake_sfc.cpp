// Stands in for the system's "SFC.DLL". It appends a line to the file named by
// DELLWYN_FAKE_SFC_RECORD when it is loaded ("loaded") and for each call of its
// "SRSetRestorePoint" ("call <event> <type> <sequence> [<description>]", or "unterminated"
// for a description without a terminator inside the field). It answers with the sequence
// number in DELLWYN_FAKE_SFC_SEQUENCE, and refuses when DELLWYN_FAKE_SFC_RESULT is "0".
// Built with DELLWYN_FAKE_SFC_WITHOUT_ENTRY it lacks the entry: a system that has the library
// but no restore points.
#include <windows.h>

#include <srrestoreptapi.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Environment(const char* name) {
  char value[MAX_PATH + 1] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void Record(const std::string& line) {
  const HANDLE file = CreateFileA(Environment("DELLWYN_FAKE_SFC_RECORD").c_str(), FILE_APPEND_DATA, 0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

#ifndef DELLWYN_FAKE_SFC_WITHOUT_ENTRY
// The header names the ANSI entry; the library exports it under the plain name.
#undef SRSetRestorePoint
extern "C" __declspec(dllexport) BOOL WINAPI SRSetRestorePoint(RESTOREPOINTINFOA* point, STATEMGRSTATUS* status) {
  const void* terminator = std::memchr(point->szDescription, '\0', sizeof point->szDescription);
  const std::string description =
      terminator ? "[" + std::string(point->szDescription) + "]" : std::string("unterminated");
  Record("call " + std::to_string(point->dwEventType) + " " + std::to_string(point->dwRestorePtType) + " " +
         std::to_string(point->llSequenceNumber) + " " + description);
  const bool refuse = Environment("DELLWYN_FAKE_SFC_RESULT") == "0";
  status->nStatus = refuse ? ERROR_SERVICE_DISABLED : ERROR_SUCCESS;
  status->llSequenceNumber = refuse ? 0 : std::strtoll(Environment("DELLWYN_FAKE_SFC_SEQUENCE").c_str(), nullptr, 10);
  return refuse ? FALSE : TRUE;
}
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Record("loaded");
  return TRUE;
}
