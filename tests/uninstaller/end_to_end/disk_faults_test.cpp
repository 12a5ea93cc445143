// A disk that runs out of room while Dellwyn.exe works on it: another program's INI file on it
// that putting back an entry would make grow, and the action log, both on a small drive
// (tests/uninstaller/end_to_end/with-small-drive) that the test fills. The INI file must stay
// whole and unchanged, no copy of it may be left, the action log must say `failed`, and the
// line the action log cannot take must stop the run before its next change (1603). With room
// made, the same command finishes the uninstall as a whole run. The log on the full drive: its
// progress record takes no line, so no shared count is lowered until there is room. And a
// read-only log goes as the installation's files go.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "end_to_end_fixture.h"

namespace dellwyn::testing {
namespace {

// Enough files that their lines cannot all fit in the room the drive has left.
constexpr int kFiles = 200;
constexpr std::size_t kIniSize = 8192;  // two pages of the drive: the grown file needs a third
const std::string kSamplesBefore(300, 'S');

std::string SmallDrive() {
  const char* drive = std::getenv("DELLWYN_SMALL_DRIVE");
  return drive ? drive : std::string();
}

// Fills the drive with a file of zeros, a page at a time, until it takes no more.
void FillDrive(const std::string& filler) {
  const HANDLE file = CreateFileA(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file) << filler;
  const std::string page(4096, '\0');
  DWORD written = 0;
  while (WriteFile(file, page.data(), static_cast<DWORD>(page.size()), &written, nullptr) && written == page.size()) {
  }
  CloseHandle(file);
}

// Frees `bytes` (whole pages) of the filler again.
void FreeRoom(const std::string& filler, LONGLONG bytes) {
  const HANDLE file = CreateFileA(filler.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  ASSERT_GE(size.QuadPart, bytes) << "the drive is too small for the story";
  size.QuadPart -= bytes;
  ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
  CloseHandle(file);
}

std::vector<std::string> NamesIn(const std::string& directory) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = entry.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// The lines of `text` (CR LF), each with its line end.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    end = end == std::string::npos ? text.size() : end + 2;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

class FullDisk : public EndToEndTest {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, std::getenv("SEALED_PREFIX")) << "run this test through tests/support/with-sealed-prefix";
    ASSERT_FALSE(drive.empty()) << "run this test through tests/uninstaller/end_to_end/with-small-drive";
  }
  void TearDown() override {
    DeleteFileA(filler.c_str());
    DeleteFileA(ini.c_str());
    DeleteFileA(actionLog.c_str());
    DeleteFileA((drive + "\\Not Logged.txt").c_str());
  }

  // The installation's files, and an entry it changed in another program's INI file on the
  // small drive, whose earlier value is longer than the one it wrote: putting it back makes
  // the file grow. The INI file is made exactly two pages long by another program's entries.
  void LayOut() {
    Section& section = install.NewSection("Demo Writer Installation").MadeDir(app);
    for (int i = 0; i < kFiles; ++i) section.File(FilePath(i));
    section.IniEntry(ini, "Demo Writer", "Samples", "1", kSamplesBefore);
    install.LayOut();
    std::string text = ReadTextFile(ini);
    ASSERT_FALSE(text.empty());
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
    for (int program = 0; text.size() + 128 < kIniSize; ++program) {
      text += "[Other Program " + std::to_string(program) + "]\r\nSetting=" + std::string(30, 'o') + "\r\n";
    }
    text += "[Last Program]\r\nSetting=";
    text += std::string(kIniSize - text.size() - 2, 'l') + "\r\n";
    ASSERT_EQ(kIniSize, text.size());
    WriteTextFile(ini, text);
    iniBefore = ReadTextFile(ini);
    ASSERT_EQ(text, iniBefore);
  }

  std::string FilePath(int i) const { return app + "\\FILE" + std::to_string(1000 + i) + ".DAT"; }

  std::string Command() const { return "/Z /S /L" + Quoted(actionLog) + " " + Quoted(log); }

  const std::string drive = SmallDrive();
  const std::string ini = drive + "\\other.ini";
  const std::string actionLog = drive + "\\actions.txt";
  const std::string filler = drive + "\\filler";
  std::string iniBefore;
};

TEST_F(FullDisk, TheIniFileStaysWholeAndTheActionLogStopsTheRunUntilThereIsRoom) {
  LayOut();
  // A record of earlier runs: the action log's last page has some room left.
  WriteTextFile(actionLog, "earlier runs\r\n");
  FillDrive(filler);
  // Room for the copy of the INI file as it is, not for the entry that makes it grow.
  FreeRoom(filler, kIniSize);

  const WatchedRun first = RunWatchingWindows(Command());
  ASSERT_TRUE(first.ended) << kRunNotEnded;
  EXPECT_EQ(1603, first.exitCode);

  // The INI file is as it was, byte for byte, every other program's entry in it; no copy is
  // left beside it or anywhere on the drive.
  EXPECT_EQ(iniBefore, ReadTextFile(ini));
  // (The harness's canary beside the INI file stays too.)
  EXPECT_EQ((std::vector<std::string>{"Not Logged.txt", "actions.txt", "filler", "other.ini"}), NamesIn(drive));

  // The action log says the entry failed, and why.
  const std::vector<std::string> lines = ActionLogLines(actionLog);
  const std::string entry = "restore INI entries | write INI entry | " + ini + " [Demo Writer] Samples=" + kSamplesBefore;
  EXPECT_TRUE(HasLineStartingWith(lines, entry + " | failed: ")) << "no failed line for the INI entry";
  // It lost a line later: the run stopped there, and says nothing more.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE("end", lines.back());
  EXPECT_FALSE(HasLineStartingWith(lines, "exit code: "));

  // The stop came before the next change: every file whose deletion the log records is gone,
  // at most one more (the one whose line was lost), and every other file is there.
  std::set<std::string> recorded;
  for (const std::string& line : lines) {
    const std::string start = "remove files | delete file | ";
    if (line.rfind(start, 0) == 0 && line.size() > start.size() + 7 && line.compare(line.size() - 7, 7, " | done") == 0) {
      recorded.insert(line.substr(start.size(), line.size() - start.size() - 7));
    }
  }
  int goneUnrecorded = 0;
  int left = 0;
  for (int i = 0; i < kFiles; ++i) {
    const bool there = Exists(FilePath(i));
    if (recorded.count(FilePath(i)) != 0) {
      EXPECT_FALSE(there) << FilePath(i) << " recorded deleted";
    } else if (!there) {
      ++goneUnrecorded;
    } else {
      ++left;
    }
  }
  EXPECT_LE(goneUnrecorded, 1) << "files were deleted after the action log lost a line";
  EXPECT_GT(left, 0) << "the action log never ran out of room: the story tests nothing";
  EXPECT_TRUE(Exists(log)) << "the log must stay to run again from";

  // With room made, the same command finishes the uninstall.
  ASSERT_TRUE(DeleteFileA(filler.c_str()));
  const WatchedRun second = RunWatchingWindows(Command());
  ASSERT_TRUE(second.ended) << kRunNotEnded;
  EXPECT_EQ(0, second.exitCode);
  for (int i = 0; i < kFiles; ++i) EXPECT_FALSE(Exists(FilePath(i))) << FilePath(i);
  EXPECT_FALSE(Exists(log));
  const std::string after = ReadTextFile(ini);
  std::vector<std::string> expected = LinesOf(iniBefore);
  for (std::string& line : expected) {
    if (line == "Samples=1\r\n") line = "Samples=" + kSamplesBefore + "\r\n";
  }
  EXPECT_EQ(expected, LinesOf(after)) << "every other program's entry stays as it was";
  EXPECT_EQ((std::vector<std::string>{"Not Logged.txt", "actions.txt", "other.ini"}), NamesIn(drive));
  const std::vector<std::string> secondLines = ActionLogLines(actionLog);
  EXPECT_TRUE(HasLineStartingWith(secondLines, entry + " | done"));
  EXPECT_TRUE(HasLineStartingWith(secondLines, "exit code: 0"));
}

// The log (and its progress record) is removed as the installation's files are, read-only or
// not.
TEST_F(EndToEndTest, AReadOnlyLogIsRemoved) {
  install.NewSection("Demo Writer Installation").MadeDir(app).File(app + "\\DW.EXE");
  install.LayOut();
  ASSERT_TRUE(SetFileAttributesA(log.c_str(), FILE_ATTRIBUTE_READONLY));

  const WatchedRun run = RunWatchingWindows("/Z /S " + Quoted(log));
  ASSERT_TRUE(run.ended) << kRunNotEnded;
  EXPECT_EQ(0, run.exitCode);
  EXPECT_FALSE(Exists(log));
  EXPECT_FALSE(Exists(log + ".progress"));
  EXPECT_FALSE(Exists(app + "\\DW.EXE"));
}

// The log on a drive that is full: the progress record takes no line, so the shared count it
// must record first is not lowered and the run stops (1603); with room made, the same command
// lowers it once and ends as a whole run.
TEST_F(FullDisk, ACountTheFullDiskCannotRecordIsLoweredOnlyOnceThereIsRoom) {
  install.NewSection("Demo Writer Installation").MadeDir(app).File(app + "\\COMMON.DLL").File(app + "\\DW.EXE");
  install.SharedCount(app + "\\COMMON.DLL", Dword(3));
  install.LayOut();
  const std::string folder = drive + "\\Demo Writer Log";
  const std::string movedLog = folder + "\\INSTALL.LOG";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(MoveFileExA(log.c_str(), movedLog.c_str(), MOVEFILE_COPY_ALLOWED)) << GetLastError();
  FillDrive(filler);
  // (/T: the test's small drive is not one whose owner the trust of an elevated run is about.)
  const std::string command = "/Z /S /T /L" + Quoted(area / "actions.txt") + " " + Quoted(movedLog);

  const WatchedRun full = RunWatchingWindows(command);
  ASSERT_TRUE(full.ended) << kRunNotEnded;
  EXPECT_EQ(1603, full.exitCode);
  EXPECT_EQ(Dword(3).stored, ReadState(TheSharedCount(app + "\\COMMON.DLL")));
  EXPECT_TRUE(Exists(app + "\\COMMON.DLL"));
  EXPECT_TRUE(Exists(movedLog));
  EXPECT_TRUE(HasLineStartingWith(ActionLogLines(area / "actions.txt"),
                                  "release shared files | lower the shared count | " + app +
                                      "\\COMMON.DLL | failed: not done: the progress record "));

  FreeRoom(filler, 64 * 1024);
  const WatchedRun roomy = RunWatchingWindows(command);
  ASSERT_TRUE(roomy.ended) << kRunNotEnded;
  EXPECT_EQ(0, roomy.exitCode);
  EXPECT_EQ(Dword(2).stored, ReadState(TheSharedCount(app + "\\COMMON.DLL")));
  EXPECT_TRUE(Exists(app + "\\COMMON.DLL"));
  EXPECT_FALSE(Exists(app + "\\DW.EXE"));
  EXPECT_FALSE(Exists(movedLog));
  EXPECT_FALSE(Exists(movedLog + ".progress"));
  RemoveDirectoryA(folder.c_str());
}

// A log whose name is so long that the name of its progress record, beside it, is longer than
// a name may be (255 characters; Wine's files are the Linux file system's): the record cannot
// be written ("File name is too long"). The run must not lower the shared count it cannot
// record, and must end failed, however often it is run: the count is lowered never, not once
// a run.
class LogNameTooLongForItsRecord : public EndToEndTest {
 protected:
  // The system's calls that take such a path: the wide ones, with the "\\?\" prefix.
  static std::wstring Long(const std::string& path) { return L"\\\\?\\" + std::wstring(path.begin(), path.end()); }

  void TearDown() override {
    DeleteFileW(Long(longLog).c_str());
    DeleteFileW(Long(longLog + ".progress").c_str());
  }

  // 250 characters: the record's name, with ".progress", 259.
  const std::string longLog = app + "\\" + std::string(246, 'L') + ".LOG";
  const std::string actionLog = area / "actions.txt";
};

TEST_F(LogNameTooLongForItsRecord, NoCountIsLoweredThatCannotBeRecordedAndEachRunFails) {
  install.NewSection("Demo Writer Installation").MadeDir(app).File(app + "\\COMMON.DLL").File(app + "\\DW.EXE");
  install.SharedCount(app + "\\COMMON.DLL", Dword(3));
  install.LayOut();
  // The log is laid out under its usual name and given the long one.
  ASSERT_TRUE(MoveFileW(Long(log).c_str(), Long(longLog).c_str())) << GetLastError();
  ASSERT_GT(longLog.size(), 260u);

  for (int run = 1; run <= 2; ++run) {
    const std::string which = "run " + std::to_string(run);
    const WatchedRun watched = RunWatchingWindows("/Z /S /L" + Quoted(actionLog) + " " + Quoted(longLog));
    ASSERT_TRUE(watched.ended) << which << ": " << kRunNotEnded;
    EXPECT_EQ(1603, watched.exitCode) << which;
    // The count is where the installation left it; the shared file, the other file and the
    // log stay.
    EXPECT_EQ(Dword(3).stored, ReadState(TheSharedCount(app + "\\COMMON.DLL"))) << which;
    EXPECT_TRUE(Exists(app + "\\COMMON.DLL")) << which;
    EXPECT_TRUE(Exists(app + "\\DW.EXE")) << which;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(Long(longLog).c_str())) << which;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(Long(longLog + ".progress").c_str())) << which;
    // The action log says why.
    const std::vector<std::string> lines = ActionLogLines(actionLog);
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    // (The record is named by the log's short path; Wine answers the name too long for its
    // file system with "File not found.")
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("release shared files | append to file | ", 0) == 0 &&
             line.find(".LOG.progress | failed: ") != std::string::npos;
    })) << which << all;
    EXPECT_TRUE(HasLineStartingWith(lines, "release shared files | lower the shared count | " + app +
                                               "\\COMMON.DLL | failed: not done: the progress record "))
        << which;
    DeleteFileA(actionLog.c_str());
  }
}

}  // namespace
}  // namespace dellwyn::testing
