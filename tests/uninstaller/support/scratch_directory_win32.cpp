/*
 * Makes real scratch directories under the Windows temporary directory, removes them again, and
 * asks the system for the short and long forms of paths. ScratchDirectory builds a name from the
 * process id and a counter, and tries the next number while the name is taken. Its destructor
 * removes the whole tree through RemoveTree. All directory walks go through ForEachEntry, which
 * skips "." and "..". The path questions go through AskPath, which hands a buffer-filling Win32
 * call to SystemText.
 */
#include "scratch_directory_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "text/character_scan.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "engine/system/system_text_win32.h"

namespace dellwyn::testing {
namespace {

std::string TempDirectory() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  if (length == 0 || length > MAX_PATH) return "C:\\";
  std::string path(buffer, length);
  // Some systems hand out the temporary directory in short form.
  const std::string longPath = SystemLongPath(path);
  // SystemLongPath gives "" on failure, and then the path as GetTempPathA gave it is kept.
  return longPath.empty() ? path : longPath;
}

template <typename Call>
std::string AskPath(Call call) {
  return SystemText(MAX_PATH, [&call](char* buffer, std::size_t size) {
    return LengthOrSizeNeeded(call(buffer, static_cast<DWORD>(size)), size);
  });
}

void ForEachEntry(const std::string& directory,
                  const std::function<void(const WIN32_FIND_DATAA&)>& visit) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &entry);
  // A missing or unlistable directory visits nothing, which makes RemoveTree quiet on a missing
  // path.
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = entry.cFileName;
    if (name != "." && name != "..") visit(entry);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  // The counter is shared by all scratch directories of the process, so names run "Dellwyn Path
  // Test <pid>.1", ".2" and so on.
  static int made = 0;
  const std::string base = TempDirectory();
  for (;;) {
    path_ = base;
    // The temporary path usually ends in a backslash, and this check keeps it from being doubled.
    if (path_.back() != '\\') path_ += '\\';
    path_ +=
        "Dellwyn Path Test " + std::to_string(GetCurrentProcessId()) + "." + std::to_string(++made);
    if (CreateDirectoryA(path_.c_str(), nullptr)) return;
    // On any other error the test fails, and path_ keeps the name that could not be made.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      ADD_FAILURE() << "cannot create " << path_ << ": error " << GetLastError();
      return;
    }
  }
}

ScratchDirectory::~ScratchDirectory() { RemoveTree(path_); }

void MakeDirectory(const std::string& path) {
  ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path << ": error " << GetLastError();
}

void MakeFile(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path << ": error " << GetLastError();
  CloseHandle(file);
}

void RemoveTree(const std::string& path) {
  ForEachEntry(path, [&](const WIN32_FIND_DATAA& entry) {
    const std::string child = path + "\\" + entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Depth first: a subdirectory is emptied before its own RemoveDirectoryA.
      RemoveTree(child);
    } else {
      // DeleteFileA refuses read-only files, so the attributes are reset first.
      SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(child.c_str());
    }
  });
  // Errors are ignored; the directory goes only if everything in it went.
  RemoveDirectoryA(path.c_str());
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> TreeEntries(const std::string& directory) {
  std::vector<std::string> names;
  ForEachEntry(directory, [&](const WIN32_FIND_DATAA& entry) {
    names.push_back(entry.cFileName);
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A subdirectory B holding c adds both "B" and "B\c".
      for (const std::string& below : TreeEntries(directory + "\\" + entry.cFileName)) {
        names.push_back(std::string(entry.cFileName) + "\\" + below);
      }
    }
  });
  // One plain byte-order sort over the whole list, nested names included.
  std::sort(names.begin(), names.end());
  return names;
}

std::string SystemShortPath(const std::string& path) {
  return AskPath(
      [&](char* buffer, DWORD size) { return GetShortPathNameA(path.c_str(), buffer, size); });
}

std::string SystemLongPath(const std::string& path) {
  return AskPath(
      [&](char* buffer, DWORD size) { return GetLongPathNameA(path.c_str(), buffer, size); });
}

std::string LastComponent(const std::string& path) {
  const std::size_t lastBackslash = FindLastCharacter(path, '\\', SystemLeadBytes());
  return lastBackslash == std::string::npos ? path : path.substr(lastBackslash + 1);
}

CurrentDirectoryScope::CurrentDirectoryScope(const std::string& directory)
    : previous_(
          AskPath([](char* buffer, DWORD size) { return GetCurrentDirectoryA(size, buffer); })) {
  EXPECT_TRUE(SetCurrentDirectoryA(directory.c_str())) << directory << ": error " << GetLastError();
}

CurrentDirectoryScope::~CurrentDirectoryScope() { SetCurrentDirectoryA(previous_.c_str()); }

std::string Numbered(const char* prefix, int n) {
  char text[16];
  // %02d pads to two digits, so ("d", 7) gives "d07" and ("d", 123) gives "d123".
  std::snprintf(text, sizeof text, "%s%02d", prefix, n);
  return text;
}

bool WaitFor(const std::string& path, bool present, unsigned long milliseconds) {
  // Checks every 10 ms and counts sleeps, not clock time. 25 ms checks three times (at 0, 10 and
  // 20); 0 ms returns false without checking.
  for (unsigned long waited = 0; waited < milliseconds; waited += 10) {
    if ((GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) == present) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace dellwyn::testing
