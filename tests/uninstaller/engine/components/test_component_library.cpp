// A self-registering library for the tests: each entry leaves its mark.
#include <windows.h>

#include "component_marks_win32.h"

namespace {
// Set once by DllMain at process attach to this library's own module handle, which each export
// passes along with its mark.
HMODULE self = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  dellwyn::testing::LeaveMarks("library", "DllRegisterServer", self);
  return S_OK;
}

// Like DllRegisterServer, it leaves its mark and then reports success whatever became of the mark.
extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  dellwyn::testing::LeaveMarks("library", "DllUnregisterServer", self);
  return S_OK;
}
