// Under Wine the Recycle Bin is the trash folder of the Unix user ($XDG_DATA_HOME/Trash): each
// file in "files", and beside it in "info" a NAME.trashinfo whose "Path=" line holds the
// file's original Unix path, percent-encoded. These runs point XDG_DATA_HOME at a folder of
// their scratch area, so the real user's trash is never touched, and look there afterwards.
#include <windows.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "../program/dellwyn_process.h"
#include "end_to_end_fixture.h"
#include "test_programs_win32.h"

namespace dellwyn::testing {
namespace {

// The Unix path Wine gives a Windows path (Wine's own kernel32 export); empty without one.
std::string UnixPathOf(const std::string& path) {
  using UnixFileName = char*(CDECL*)(const WCHAR*);
  const HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
  const auto unixFileName =
      reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(GetProcAddress(kernel, "wine_get_unix_file_name")));
  if (!unixFileName) return std::string();
  std::wstring wide(path.size() + 1, L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size())));
  char* unix = unixFileName(wide.c_str());
  if (!unix) return std::string();
  const std::string result = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

std::string PercentDecoded(const std::string& text) {
  std::string decoded;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size()) {
      decoded += static_cast<char>(std::strtol(text.substr(at + 1, 2).c_str(), nullptr, 16));
      at += 2;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

// The bin's files by their original Unix path: what each holds now.
std::map<std::string, std::string> TrashByOriginalPath(const std::string& trash) {
  std::map<std::string, std::string> found;
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((trash + "\\info\\*.trashinfo").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    const std::string info = ReadTextFile(trash + "\\info\\" + entry.cFileName);
    const std::size_t path = info.find("\nPath=");
    if (path == std::string::npos) continue;
    const std::size_t end = info.find('\n', path + 1);
    const std::string name = entry.cFileName;
    found[PercentDecoded(info.substr(path + 6, end == std::string::npos ? end : end - path - 6))] =
        ReadTextFile(trash + "\\files\\" + name.substr(0, name.size() - std::string(".trashinfo").size()));
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return found;
}

// Sets an environment variable for the programs this process starts, and puts it back.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
    char old[4096];
    const DWORD size = GetEnvironmentVariableA(name, old, sizeof old);
    if (size > 0 && size < sizeof old) old_ = std::string(old, size);
    SetEnvironmentVariableA(name, value.c_str());
  }
  ~EnvironmentVariable() { SetEnvironmentVariableA(name_, old_ ? old_->c_str() : nullptr); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class RecycleBinTest : public EndToEndTest {
 protected:
  // An installation with a directory tree made as a whole: its program file and a data file
  // of the tree are named by the log; a person's notes and saved game beside them are not.
  void LayOutDemo() {
    install.NewSection("Demo Writer Installation")
        .MadeDir(app)
        .File(app + "\\DW.EXE")
        .FileTree(tree)
        .File(tree + "\\Level One.dat");
    for (const std::string& path : unnamed) install.UnloggedFile(path);
    install.LayOut();
    for (const std::string& path : unnamed) contents[path] = ReadTextFile(path);
    // Asked while the files are there: Wine names no path in a directory that is gone.
    for (const std::string& path : {unnamed[0], unnamed[1], named[0], named[1]}) {
      unixPaths[path] = UnixPathOf(path);
      ASSERT_FALSE(unixPaths[path].empty()) << "not under Wine: the bin is not a trash folder";
    }
  }

  // The silent uninstall with an action log, its trash under `home`.
  std::vector<std::string> Uninstall(const std::string& home) {
    const EnvironmentVariable dataHome("XDG_DATA_HOME", UnixPathOf(home));
    const WatchedRun run = RunWatchingWindows("/Z /S /L" + Quoted(actionLog) + " " + Quoted(log));
    EXPECT_TRUE(run.ended) << kRunNotEnded;
    EXPECT_EQ(std::vector<std::string>{}, run.windowsShown);
    return ActionLogLines(actionLog);
  }

  const std::string tree = app + "\\Saved";
  const std::string actionLog = area / "uninstall actions.txt";
  const std::string trashHome = area / "Trash Home";
  // The tree's layout adds files of its own that the log does not name ("Clip One.wmf" ...).
  const std::vector<std::string> unnamed = {tree + "\\My Notes.txt", tree + "\\Deep\\Game One.sav"};
  const std::vector<std::string> named = {app + "\\DW.EXE", tree + "\\Level One.dat"};
  std::map<std::string, std::string> contents;
  std::map<std::string, std::string> unixPaths;
};

// The bin moves what it is handed by path: each file is first moved, through the handle the
// removal checked, into the run's staging folder at the root of the drive, and handed over from
// there; the bin keeps it under its own name, with the staging folder as where it came from.
TEST_F(RecycleBinTest, UnnamedFilesOfATreeAreInTheBinByTheirNamesHandedOverFromTheStagingFolder) {
  LayOutDemo();
  CreateDirectoryA(trashHome.c_str(), nullptr);
  const std::string stagingRoot = UnixPathOf("C:\\") + "~Dellwyn staging ";
  const std::vector<std::string> lines = Uninstall(trashHome);

  Expectations expect(install);
  expect.Gone({TheFile(app + "\\DW.EXE"), TheDirectory(tree), TheFile(log)});
  expect.Verify();  // the canary beside the tree stays in the application's directory

  const std::map<std::string, std::string> trash = TrashByOriginalPath(trashHome + "\\Trash");
  for (const std::string& path : unnamed) {
    const std::string name = path.substr(path.rfind('\\') + 1);
    std::string seen;
    bool found = false;
    for (const auto& [original, text] : trash) {
      seen += "\n  " + original;
      const bool staged = original.rfind(stagingRoot, 0) == 0 && original.size() > name.size() &&
                          original.compare(original.size() - name.size() - 1, std::string::npos, "/" + name) == 0;
      if (staged && text == contents[path]) found = true;
    }
    EXPECT_TRUE(found) << path << " is not in the bin from a staging folder under " << stagingRoot
                       << "; the bin holds:" << seen;
    EXPECT_TRUE(
        HasLineStartingWith(lines, "remove directories | recycle file | " + path + " | moved to the Recycle Bin"))
        << path;
  }
  // Nothing was handed to the bin from the tree itself.
  for (const auto& [original, text] : trash) EXPECT_EQ(0u, original.rfind(stagingRoot, 0)) << original;
  // The named files went for good.
  for (const std::string& path : named) {
    EXPECT_EQ(trash.end(), trash.find(unixPaths[path])) << path;
    EXPECT_TRUE(HasLineStartingWith(lines, "remove files | delete file | " + path + " | done")) << path;
  }
  // The staging folder went at the run's end.
  WIN32_FIND_DATAA entry;
  const HANDLE staging = FindFirstFileA("C:\\~Dellwyn staging *", &entry);
  EXPECT_EQ(INVALID_HANDLE_VALUE, staging) << "left at the root of the drive: " << entry.cFileName;
  if (staging != INVALID_HANDLE_VALUE) FindClose(staging);
}

TEST_F(RecycleBinTest, WhereTheBinCannotTakeFilesTheyStayWithTheirDirectories) {
  LayOutDemo();
  // A trash folder that cannot be made: the shell would delete for good what it is handed.
  const std::string brokenHome = area / "Broken Trash Home";
  CreateDirectoryA(brokenHome.c_str(), nullptr);
  WriteTextFile(brokenHome + "\\Trash", "not a folder\r\n");
  const std::vector<std::string> lines = Uninstall(brokenHome);

  Expectations expect(install);
  expect.Gone({TheFile(app + "\\DW.EXE"), TheFile(tree + "\\Level One.dat"), TheFile(log)});
  for (const std::string& path : unnamed) expect.Holds(TheFile(path), contents[path]);
  expect.Verify();
  EXPECT_TRUE(Exists(tree + "\\Deep"));
  for (const std::string& path : unnamed) {
    EXPECT_TRUE(HasLineStartingWith(lines, "remove directories | recycle file | " + path +
                                               " | kept: could not be recycled"))
        << path;
  }
}

TEST_F(RecycleBinTest, ThePreviewSaysWhereEachFileWouldGoAndMovesNothing) {
  LayOutDemo();
  CreateDirectoryA(trashHome.c_str(), nullptr);
  const EnvironmentVariable dataHome("XDG_DATA_HOME", UnixPathOf(trashHome));
  int exitCode = -1;
  const std::string plan = RunCapturingOutput(LogDumpProgram(), "--plan " + Quoted(log), exitCode);
  EXPECT_EQ(0, exitCode) << plan;
  for (const std::string& path : unnamed) {
    EXPECT_NE(std::string::npos,
              plan.find("remove directories | recycle file | " + path + " | moved to the Recycle Bin"))
        << path << "\n" << plan;
    EXPECT_EQ(contents[path], ReadTextFile(path)) << path;
  }
  EXPECT_TRUE(TrashByOriginalPath(trashHome + "\\Trash").empty());
  Expectations expect(install);
  expect.Verify();  // everything as the layout left it
}

}  // namespace
}  // namespace dellwyn::testing
