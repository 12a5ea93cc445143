// The repair through Dellwyn.exe under Wine: an installation laid out in a scratch directory,
// its log with stamps taken from the files themselves, and a stand-in for the installation
// program that records the list it is handed. Checked afterwards file by file, key by key.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "../../support/dialog_watcher.h"
#include "../../support/window_text.h"
#include "../engine/components/component_marks_win32.h"
#include "engine/repair/core/crc32.h"
#include "../../support/build_tree_file.h"
#include "dellwyn_process.h"
#include "engine/registry/core/launcher_key.h"
#include "wizard/resources/resource_ids.h"
#include "scratch_directory_win32.h"

namespace dellwyn::testing {
namespace {

constexpr char kRepairKey[] = "Software\\Dellwyn Tests\\Repair";
constexpr char kPromptCaption[] = "Select Installation Pathname";

// A program of the build tree, beside Dellwyn.exe's tree.
std::string BuiltProgram(const std::string& relative) {
  std::string path = DellwynProgram();
  for (int i = 0; i < 3; ++i) path = path.substr(0, path.rfind('\\'));  // the build tree
  return path + "\\tests\\uninstaller\\" + relative;
}

SYSTEMTIME LocalWriteTime(const std::string& path, std::uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  EXPECT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) << path;
  FILETIME local;
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  SYSTEMTIME time{};
  FileTimeToSystemTime(&local, &time);
  size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return time;
}

// The stamp the installation logged for the file as it is now, with the checksum of
// `loggedContents` (the file's own contents when empty).
std::string StampOf(const std::string& path, const std::string& loggedContents = "") {
  std::uint64_t size = 0;
  const SYSTEMTIME time = LocalWriteTime(path, size);
  const std::string contents = loggedContents.empty() ? ReadTextFile(path) : loggedContents;
  Crc32 crc;
  char stamp[128];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d | %02d:%02d:%02d | 1 | %llu | %x", time.wMonth, time.wDay,
                time.wYear, time.wHour, time.wMinute, time.wSecond, static_cast<unsigned long long>(size),
                static_cast<unsigned>(crc.Update(contents.data(), contents.size())));
  return stamp;
}

// The installation program's signature as the "Source: " line holds it.
std::string SignatureOf(const std::string& path, long sizeChange = 0) {
  std::uint64_t size = 0;
  const SYSTEMTIME time = LocalWriteTime(path, size);
  char signature[64];
  std::snprintf(signature, sizeof signature, "%02d-%02d-%04d | %02d:%02d:%02d | %ld", time.wMonth, time.wDay,
                time.wYear, time.wHour, time.wMinute, time.wSecond, static_cast<long>(size) + sizeChange);
  return signature;
}

std::string RegistryString(HKEY root, const std::string& key, const std::string& name) {
  HKEY opened;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return "";
  char data[512] = "";
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  const LONG result =
      RegQueryValueExA(opened, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(opened);
  return result == ERROR_SUCCESS && type == REG_SZ ? std::string(data) : std::string();
}

std::vector<std::string> ListFilesInTemp() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((std::string(temp) + "QRC*.TMP").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// Answers the path prompt of `process` (each time it comes) with the next of `paths`; an
// empty path presses Cancel. Keeps the texts the prompt showed.
class PathPromptAnswerer {
 public:
  PathPromptAnswerer(DWORD process, std::vector<std::string> paths)
      : process_(process), paths_(std::move(paths)), thread_([this] { Watch(); }) {}
  ~PathPromptAnswerer() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> Shown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  struct Search {
    DWORD process;
    HWND found = nullptr;
  };
  static BOOL CALLBACK FindPrompt(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window)) return TRUE;
    if (testing_support::WindowText(window) != kPromptCaption) return TRUE;
    search->found = window;
    return FALSE;
  }
  void Watch() {
    std::size_t next = 0;
    while (!stop_) {
      Search search{process_};
      EnumWindows(FindPrompt, reinterpret_cast<LPARAM>(&search));
      if (search.found && next < paths_.size()) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          shown_.push_back(testing_support::WindowText(GetDlgItem(search.found, DW_PROMPT_TEXT)));
        }
        const std::string& path = paths_[next++];
        if (path.empty()) {
          PostMessageA(search.found, WM_COMMAND, IDCANCEL, 0);
        } else {
          SendMessageA(GetDlgItem(search.found, DW_PROMPT_PATH), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(path.c_str()));
          PostMessageA(search.found, WM_COMMAND, IDOK, 0);
        }
        // Until this prompt is gone.
        while (!stop_ && IsWindow(search.found) && IsWindowVisible(search.found)) Sleep(20);
      }
      Sleep(20);
    }
  }

  DWORD process_;
  std::vector<std::string> paths_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> shown_;
  std::thread thread_;
};

struct ShortcutFacts {
  std::string target, arguments, workingDirectory, iconFile;
  int iconIndex = -1;
  WORD hotKey = 0;
};

std::optional<ShortcutFacts> ReadShortcut(const std::string& path) {
  if (FAILED(CoInitialize(nullptr))) return std::nullopt;
  std::optional<ShortcutFacts> facts;
  IShellLinkA* link = nullptr;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    if (SUCCEEDED(file->Load(wide, STGM_READ))) {
      facts.emplace();
      char text[MAX_PATH] = "";
      link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
      facts->target = text;
      link->GetArguments(text, MAX_PATH);
      facts->arguments = text;
      link->GetWorkingDirectory(text, MAX_PATH);
      facts->workingDirectory = text;
      link->GetIconLocation(text, MAX_PATH, &facts->iconIndex);
      facts->iconFile = text;
      link->GetHotkey(&facts->hotKey);
    }
  }
  if (file) file->Release();
  if (link) link->Release();
  CoUninitialize();
  return facts;
}

// An installation of two sections from the same media (their sources differ in letter case
// only): an intact, a damaged and a missing file, a shortcut, a registry value and a
// self-registering library in the first, a missing file in the second.
class RepairProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirectory(scratch_ / "APP");
    MakeDirectory(scratch_ / "CD");
    app_ = scratch_ / "APP";
    setup_ = scratch_ / "CD\\SETUP.EXE";
    ASSERT_TRUE(CopyFileA(BuiltProgram("program\\dellwyn_setup_standin.exe").c_str(), setup_.c_str(), FALSE));
    component_ = app_ + "\\COMPONENT.DLL";
    ASSERT_TRUE(CopyFileA(testing_support::BuildTreeFile(DELLWYN_TEST_COMPONENT_LIBRARY_UNIX_PATH).c_str(),
                          component_.c_str(), FALSE));
    WriteTextFile(app_ + "\\INTACT.TXT", "intact contents");
    WriteTextFile(app_ + "\\DAMAGED.TXT", "damaged contents");
    WriteTextFile(app_ + "\\MISSING.TXT", "missing contents");
    WriteTextFile(app_ + "\\SECOND.TXT", "second contents");
    stamps_["INTACT"] = StampOf(app_ + "\\INTACT.TXT");
    // Same size, other contents: only the checksum tells.
    stamps_["DAMAGED"] = StampOf(app_ + "\\DAMAGED.TXT", "original content");
    stamps_["MISSING"] = StampOf(app_ + "\\MISSING.TXT");
    stamps_["SECOND"] = StampOf(app_ + "\\SECOND.TXT");
    stamps_["COMPONENT"] = StampOf(component_);
    DeleteFileA((app_ + "\\MISSING.TXT").c_str());
    DeleteFileA((app_ + "\\SECOND.TXT").c_str());
    shortcut_ = scratch_ / "MENU\\Sub Menu\\Repair Test.lnk";
    SHDeleteKeyA(HKEY_CURRENT_USER, kRepairKey);
    SHDeleteKeyA(HKEY_CURRENT_USER, kMarksKey);
    listsBefore_ = ListFilesInTemp();
  }
  void TearDown() override {
    SHDeleteKeyA(HKEY_CURRENT_USER, kRepairKey);
    SHDeleteKeyA(HKEY_CURRENT_USER, kMarksKey);
  }

  // The log, naming `firstSource` and `secondSource` as the sections' installation programs.
  void WriteLog(const std::string& firstSource, const std::string& secondSource) {
    std::string text = "*** 1\r\nTitle: Repair Test\r\nSource: " + firstSource + "\r\n";
    for (const char* name : {"INTACT", "DAMAGED", "MISSING"}) {
      text += "File Copy: " + app_ + "\\" + name + ".TXT | " + stamps_[name] + "\r\n";
    }
    text += "File Copy: " + component_ + " | " + stamps_["COMPONENT"] + "\r\n";
    text += "Self-Register: " + component_ + "\r\n";
    text += "Shell Link: " + shortcut_ + "\r\n";
    text += "Link Info: " + setup_ + " | " + app_ + " | " + component_ + " | 3 | 7 | 1601 | -open now\r\n";
    text += std::string("RegDB Key: ") + kRepairKey + "\r\nRegDB Val: restored\r\nRegDB Name: Colour\r\nRegDB Root: 1\r\n";
    text += "*** 2\r\nSource: " + secondSource + "\r\n";
    text += "File Copy: " + app_ + "\\SECOND.TXT | " + stamps_["SECOND"] + "\r\n";
    WriteTextFile(scratch_ / "INSTALL.LOG", text);
  }
  std::string SetupSource(long sizeChange = 0) const { return setup_ + " | " + SignatureOf(setup_, sizeChange); }

  // Chooses the repair in the wizard and starts it.
  static void ChooseRepair(const DellwynProcess& dellwyn) {
    const HWND wizard = dellwyn.WaitForWizard();
    ASSERT_NE(wizard, nullptr);
    SendMessageA(GetDlgItem(wizard, DW_WIZARD_REPAIR_CHOICE), BM_CLICK, 0, 0);
    PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(DW_WIZARD_NEXT, BN_CLICKED), 0);
    PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(DW_WIZARD_NEXT, BN_CLICKED), 0);
  }

  // Runs the repair through the wizard, answering the path prompt with `paths`.
  std::vector<std::string> Repair(const std::vector<std::string>& paths = {}) {
    DellwynProcess dellwyn("/Z \"" + (scratch_ / "INSTALL.LOG") + "\"");
    PathPromptAnswerer answerer(dellwyn.id(), paths);
    ChooseRepair(dellwyn);
    EXPECT_TRUE(dellwyn.WaitForEveryProgramStarted(60000)) << dellwyn.StillRunning();
    return answerer.Shown();
  }

  std::string Runs(const std::string& directory) const { return ReadTextFile(directory + "\\runs.txt"); }

  // The list line of a file as the installation program receives it.
  std::string ListLineOf(const std::string& name) {
    const std::string& stamp = stamps_[name];
    int month, day, year, hour, minute, second;
    std::sscanf(stamp.c_str(), "%d-%d-%d | %d:%d:%d", &month, &day, &year, &hour, &minute, &second);
    const unsigned date = day + 32 * month + 512 * (year - 1980);
    const unsigned time = 2048 * hour + 32 * minute + second / 2;
    std::size_t rest = 0;
    for (int bar = 0; bar < 3; ++bar) rest = stamp.find('|', rest) + 1;
    return app_ + "\\" + name + ".TXT|" + std::to_string(date) + "|" + std::to_string(time) + "|" +
           stamp.substr(rest) + "\r\n";
  }

  ScratchDirectory scratch_;
  std::string app_;
  std::string setup_;
  std::string component_;
  std::string shortcut_;
  std::map<std::string, std::string> stamps_;
  std::vector<std::string> listsBefore_;
};

TEST_F(RepairProgramTest, DamagedAndMissingFilesGoToTheirProgramInOneSharedList) {
  std::string otherCase = SetupSource();
  for (char& c : otherCase) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  WriteLog(SetupSource(), otherCase);

  EXPECT_TRUE(Repair().empty());  // the program is where the log says: no prompt

  // The second section's program is asked first; the first section shares its list, which
  // goes to the program once, with the damaged and the missing file but not the intact one.
  const std::string runs = Runs(scratch_ / "CD");
  ASSERT_EQ(runs.rfind("run /X=", 0), 0u) << runs;
  EXPECT_EQ(runs.find("run ", 1), std::string::npos) << runs;
  const std::string list = runs.substr(runs.find("\r\n") + 2);
  EXPECT_EQ(list.size(), ListLineOf("SECOND").size() + ListLineOf("MISSING").size() +
                             ListLineOf("DAMAGED").size() + std::string("end\r\n").size());
  for (const char* name : {"SECOND", "MISSING", "DAMAGED"}) {
    EXPECT_NE(list.find(ListLineOf(name)), std::string::npos) << name << " in " << list;
  }
  EXPECT_NE(runs.find("\\QRC"), std::string::npos);
  // The list is gone again.
  EXPECT_EQ(ListFilesInTemp(), listsBefore_);
  // The intact and damaged files are left as they are; the repair deletes nothing.
  EXPECT_EQ(ReadTextFile(app_ + "\\INTACT.TXT"), "intact contents");
  EXPECT_EQ(ReadTextFile(app_ + "\\DAMAGED.TXT"), "damaged contents");
  EXPECT_TRUE(Exists(scratch_ / "INSTALL.LOG"));
}

TEST_F(RepairProgramTest, ShortcutRegistryValueAndRegistrationAreMadeAgain) {
  WriteLog(SetupSource(), SetupSource());

  Repair();

  const std::optional<ShortcutFacts> link = ReadShortcut(shortcut_);
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->target, setup_);
  EXPECT_EQ(link->arguments, "-open now");
  EXPECT_EQ(link->workingDirectory, app_);
  EXPECT_EQ(link->iconFile, component_);
  EXPECT_EQ(link->iconIndex, 3);
  // Not compared: Wine's shell link reads every saved show command back as SW_SHOWNORMAL.
  EXPECT_EQ(link->hotKey, 1601);
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kRepairKey, "Colour"), "restored");
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kMarksKey, "library"), "DllRegisterServer");
}

TEST_F(RepairProgramTest, WrongSignatureAsksForThePathAndRunsTheProgramFoundThere) {
  MakeDirectory(scratch_ / "MEDIA");
  const std::string media = scratch_ / "MEDIA\\SETUP.EXE";
  ASSERT_TRUE(CopyFileA(setup_.c_str(), media.c_str(), FALSE));
  // The log's program has another size than the one at its path; the one at MEDIA fits.
  const std::string source = setup_ + " | " + SignatureOf(media, 1);
  WriteLog(source, source);
  // Give the media copy the signature the log names: one byte more.
  {
    const HANDLE file = CreateFileA(media.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME written;
    GetFileTime(file, nullptr, nullptr, &written);
    DWORD done = 0;
    WriteFile(file, "x", 1, &done, nullptr);
    SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
  }

  const std::vector<std::string> shown = Repair({media});

  ASSERT_EQ(shown.size(), 1u);
  std::string signature = SignatureOf(media);
  for (char& c : signature) {
    if (c == '|') c = '/';
  }
  EXPECT_NE(shown[0].find("\r\n\r\n" + signature + "\r\n\r\n"), std::string::npos) << shown[0];
  EXPECT_TRUE(Runs(scratch_ / "CD").empty());
  const std::string runs = Runs(scratch_ / "MEDIA");
  EXPECT_EQ(runs.rfind("run /X=", 0), 0u) << runs;
  EXPECT_NE(runs.find(ListLineOf("MISSING")), std::string::npos);
  EXPECT_EQ(ListFilesInTemp(), listsBefore_);
}

TEST_F(RepairProgramTest, CancelAtThePathPromptDeletesTheListsAndRunsNothing) {
  // Two programs: the second section's is found, the first section's is not.
  MakeDirectory(scratch_ / "OTHER");
  const std::string other = scratch_ / "OTHER\\SETUP.EXE";
  ASSERT_TRUE(CopyFileA(setup_.c_str(), other.c_str(), FALSE));
  WriteLog(setup_ + " | " + SignatureOf(setup_, 5), other + " | " + SignatureOf(other));

  const std::vector<std::string> shown = Repair({""});

  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(Runs(scratch_ / "CD").empty());
  // The second section's list went to its program before the first one's was asked for.
  const std::string runs = Runs(scratch_ / "OTHER");
  EXPECT_EQ(runs.rfind("run /X=", 0), 0u) << runs;
  EXPECT_EQ(runs.find("run ", 1), std::string::npos) << runs;
  EXPECT_EQ(runs.substr(runs.find("\r\n") + 2), ListLineOf("SECOND") + "end\r\n");
  EXPECT_EQ(ListFilesInTemp(), listsBefore_);
}

// The launcher finds a file of its key missing; Yes repairs at once and then starts the
// application.
TEST_F(RepairProgramTest, LauncherYesRepairsThenStartsTheApplication) {
  WriteLog(SetupSource(), SetupSource());
  const std::string log = scratch_ / "INSTALL.LOG";
  const std::string keyPath = LauncherKeyPath(log);
  const std::string marker = scratch_ / "started.txt";
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, (keyPath + "\\Icons\\1").c_str(), 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const auto setString = [&](const char* name, const std::string& value) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
  };
  setString("Path", BuiltProgram("program\\dellwyn_marker_app.exe"));
  setString("Arguments", "\"" + marker + "\"");
  setString("WorkingDir", scratch_.path());
  setString("ShowWindow", "1");
  RegCloseKey(key);
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_SET_VALUE, &key));
  const DWORD zero = 0;
  const std::string missing = app_ + "\\MISSING.TXT";
  RegSetValueExA(key, missing.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
  RegCloseKey(key);

  {
    DellwynProcess dellwyn("/W1 /Z \"" + log + "\"");
    testing_support::DialogWatcher watcher("&Yes", dellwyn.id(), "Perform Repair");
    // Yes is the user's go-ahead: the repair starts at once, nobody presses Next.
    EXPECT_TRUE(dellwyn.WaitForEveryProgramStarted(60000)) << dellwyn.StillRunning();
    EXPECT_EQ(watcher.Seen().size(), 1u);
  }

  EXPECT_NE(Runs(scratch_ / "CD").find(ListLineOf("MISSING")), std::string::npos);
  EXPECT_TRUE(Exists(marker));
  SHDeleteKeyA(HKEY_LOCAL_MACHINE, keyPath.c_str());
}

}  // namespace
}  // namespace dellwyn::testing
