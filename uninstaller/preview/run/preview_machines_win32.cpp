/*
 * Builds the real Win32 machines and hands them, only to be looked at, to the preview bundle. The
 * bundle also gets the system's lead bytes, the temporary directory, and the system and Windows
 * directories for finding libraries. Members are built in declaration order, so every real machine
 * and quiet_ exist before preview_ takes references to them.
 */
#include "preview/run/preview_machines_win32.h"

#include <windows.h>

#include "engine/system/system_directories_win32.h"
#include "engine/system/system_lead_bytes_win32.h"

namespace dellwyn {
namespace {

// The temporary directory, without a trailing backslash; empty when the system does not say.
std::string TemporaryDirectory() {
  char directory[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof directory, directory);
  // GetTempPathA returns the needed size when the buffer is too small, so a length over MAX_PATH
  // means no path was written.
  if (length == 0 || length > MAX_PATH) return std::string();
  std::string path(directory, length);
  // "C:\TEMP\" becomes "C:\TEMP", but a root such as "C:\" keeps its backslash.
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

}  // namespace

Win32PreviewMachines::Win32PreviewMachines()
    : selfRegistration_(quiet_),
      services_(quiet_),
      dde_(quiet_),
      preview_(LookedMachines{files_, registry_, ini_, systemIni_, selfRegistration_, services_, databaseEngine_, dde_,
                              repair_, probe_, registryLister_, SystemLeadBytes(), TemporaryDirectory(),
                              {SystemDirectory(), WindowsDirectory()}}) {}

}  // namespace dellwyn
