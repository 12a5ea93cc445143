// The database engine's release under Wine, against the real registry and a real server
// window, with the real message box answered as a person would. The engine's keys must be
// where the engine keeps them, HKEY_LOCAL_MACHINE\Software\Borland, which a Wine prefix
// already has (a setting of Wine's own for the engine): each test keeps a copy of what is
// there, makes the keys it needs, and puts the copy back exactly afterwards; everything
// else under Software must stay as it was (canary keys under the tests' own key).
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../../support/dialog_watcher.h"
#include "wizard/questions/wizard_questions_win32.h"
#include "engine/components/database_engine_win32.h"
#include "wizard/startup/dellwyn_run_win32.h"
#include "text/message_ids.h"
#include "wizard/startup/messages_win32.h"
#include "engine/registry/registry_text_win32.h"

namespace dellwyn {
namespace {

// Values under the tests' own key, made in SetUp and checked in TearDown, that the removal must
// leave exactly as they are.
constexpr char kCanaryKey[] = "Software\\Dellwyn Tests\\Database Engine Canary";

// ASSERT_EQ in a void helper returns from this helper alone on failure; the calling test goes on.
void SetValue(const std::string& key, const char* name, DWORD type, const void* data, DWORD size) {
  HKEY handle;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                           &handle, nullptr));
  RegSetValueExA(handle, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(handle);
}

void SetText(const std::string& key, const char* name, const std::string& text) {
  // The size counts the terminating zero, which REG_SZ data carries.
  SetValue(key, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool KeyExists(const std::string& key) {
  HKEY handle;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

// The names of the sub-keys of HKEY_LOCAL_MACHINE\<key>, sorted.
std::vector<std::string> SubKeys(const std::string& key) {
  std::vector<std::string> names;
  HKEY handle;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &handle) != ERROR_SUCCESS) {
    return names;
  }
  // A key name is at most 255 characters, so 256 bytes hold any name with its zero.
  char name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    // Any error ends the listing, ERROR_NO_MORE_ITEMS past the last key among them.
    if (RegEnumKeyExA(handle, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  RegCloseKey(handle);
  // Sorting makes two listings of the same keys compare equal whatever order the registry hands
  // them in.
  std::sort(names.begin(), names.end());
  return names;
}

// A registry tree as it stands: every key (the top first, parents before children) with its
// values.
struct KeyCopy {
  struct Value {
    std::string name;
    DWORD type;
    std::string data;
    bool operator==(const Value& other) const {
      return name == other.name && type == other.type && data == other.data;
    }
  };
  std::string path;
  std::vector<Value> values;
  bool operator==(const KeyCopy& other) const { return path == other.path && values == other.values; }
};

// Each key is pushed before its sub-keys are copied, which gives the top-first order KeyCopy
// keeps. A key that cannot be opened, one that does not exist among them, adds nothing.
void CopyTree(const std::string& path, std::vector<KeyCopy>& copy) {
  HKEY handle;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return;
  KeyCopy key{path, {}};
  std::vector<char> name(16384);
  std::vector<BYTE> data(1 << 16);
  for (DWORD index = 0;; ++index) {
    // Both lengths are reset before each call, because RegEnumValueA overwrites them with what it
    // wrote for the last value.
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueA(handle, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize) !=
        ERROR_SUCCESS) {
      break;
    }
    key.values.push_back({std::string(name.data(), nameLength), type,
                          std::string(reinterpret_cast<const char*>(data.data()), dataSize)});
  }
  RegCloseKey(handle);
  copy.push_back(key);
  for (const std::string& child : SubKeys(path)) CopyTree(path + "\\" + child, copy);
}

void PutBack(const std::vector<KeyCopy>& copy) {
  for (const KeyCopy& key : copy) {
    for (const KeyCopy::Value& value : key.values) {
      SetValue(key.path, value.name.c_str(), value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
    }
    // A key without values is created on its own, so empty keys such as bare parents come back
    // too; a key with values was already made by SetValue.
    if (key.values.empty()) {
      HKEY handle;
      if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.path.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &handle, nullptr) ==
          ERROR_SUCCESS) {
        RegCloseKey(handle);
      }
    }
  }
}

// A top-level window of the database server's class, made and kept alive by a thread of
// its own as the server's process would; gone when the object goes or on Close().
class ServerWindow {
 public:
  // The constructor waits until the thread has made its window, so shown() tells the truth as soon
  // as the object exists.
  ServerWindow() : thread_([this] { Serve(); }) {
    while (!ready_) Sleep(5);
  }
  ~ServerWindow() {
    Close();
    // Close posts WM_CLOSE, the default procedure destroys the window, and WM_DESTROY posts the
    // quit message that ends the loop, so join can return.
    thread_.join();
  }
  ServerWindow(const ServerWindow&) = delete;
  ServerWindow& operator=(const ServerWindow&) = delete;

  void Close() {
    if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
  }
  bool shown() const { return window_ != nullptr; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
  }

  void Serve() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    // The window is registered under the engine's own server class name, the window whose presence
    // makes the removal ask its question.
    windowClass.lpszClassName = kDatabaseServerWindowClass;
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(0, kDatabaseServerWindowClass, "Local server", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                              nullptr, windowClass.hInstance, nullptr);
    ready_ = true;
    MSG message;
    while (window_ && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    // Cleared so that shown() and Close() see the window as gone.
    window_ = nullptr;
  }

  std::atomic<HWND> window_{nullptr};
  std::atomic<bool> ready_{false};
  std::thread thread_;
};

class DatabaseEngineWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The prefix's own keys are copied before the parent is deleted, so each test starts with no
    // engine keys at all and can still put them back.
    CopyTree(kDatabaseEngineParentKey, prefixsOwn_);
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kDatabaseEngineParentKey);
    ASSERT_FALSE(KeyExists(kDatabaseEngineParentKey));
    SetText(kCanaryKey, "Keep", "me");
    SetText(std::string(kCanaryKey) + "\\Below", "Keep", "me too");
    // Software's sub-keys are listed after the canary is made and before the engine's trees are
    // made, the state TearDown expects back.
    softwareBefore_ = SubKeys("Software");
    // The engine's two trees, each with one value, as an installed engine leaves them.
    SetText(std::string(kDatabaseEngineKey) + "\\Settings\\SYSTEM\\INIT", "LANGDRIVER", "DBWINUS0");
    SetText(std::string(kDatabaseEngineLinksKey) + "\\Drivers", "PARADOX", "1");
  }

  void TearDown() override {
    // Whatever the test left is deleted, the copy is put back, and a fresh copy is read to compare
    // the two exactly.
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kDatabaseEngineParentKey);
    PutBack(prefixsOwn_);
    std::vector<KeyCopy> putBack;
    CopyTree(kDatabaseEngineParentKey, putBack);
    EXPECT_EQ(prefixsOwn_, putBack) << "the prefix's own keys under Software\\Borland were not put back";
    std::vector<std::string> softwareAfter = SubKeys("Software");
    // Borland is dropped from both lists, since the prefix may or may not have had it and SetUp
    // deleted it.
    softwareAfter.erase(std::remove(softwareAfter.begin(), softwareAfter.end(), "Borland"), softwareAfter.end());
    std::vector<std::string> expected = softwareBefore_;
    expected.erase(std::remove(expected.begin(), expected.end(), "Borland"), expected.end());
    EXPECT_EQ(expected, softwareAfter) << "keys under Software came or went";
    EXPECT_EQ("me", RegistryString(HKEY_LOCAL_MACHINE, kCanaryKey, "Keep").value_or(""));
    EXPECT_EQ("me too", RegistryString(HKEY_LOCAL_MACHINE, (std::string(kCanaryKey) + "\\Below").c_str(), "Keep")
                            .value_or(""));
    // The canary goes last, after both of its values were checked.
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kCanaryKey);
  }

  void SetUseCount(const std::string& text) { SetText(kDatabaseEngineKey, kUseCountValue, text); }

  std::optional<std::string> UseCount() {
    return RegistryString(HKEY_LOCAL_MACHINE, kDatabaseEngineKey, kUseCountValue);
  }

  bool EngineKeysThere() { return KeyExists(kDatabaseEngineKey) && KeyExists(kDatabaseEngineLinksKey); }

  // The argument false makes the run not silent, so a running server brings up the real message
  // box.
  int Remove() { return RemoveDatabaseEngine(machine, question, false); }

  Win32DatabaseEngineMachine machine;
  DellwynRun run;
  WizardQuestions question{run.Dialogs(), run.windows, run.state.results, QuestionsServe::kUninstall};

 private:
  std::vector<KeyCopy> prefixsOwn_;
  std::vector<std::string> softwareBefore_;
};

TEST_F(DatabaseEngineWin32, AnotherUserLeftCountsDown) {
  SetUseCount("3");
  EXPECT_EQ(0, Remove());
  EXPECT_EQ("2", UseCount().value_or("(none)"));

  const DWORD two = 2;
  // A DWORD count of 2 must come back as the text "1": the engine writes the lowered count as
  // text.
  SetValue(kDatabaseEngineKey, kUseCountValue, REG_DWORD, &two, sizeof two);
  EXPECT_EQ(0, Remove());
  EXPECT_EQ("1", UseCount().value_or("(none)")) << "written back as text";
  EXPECT_TRUE(EngineKeysThere());
}

TEST_F(DatabaseEngineWin32, TheLastUserRemovesBothTreesAndTheEmptyParent) {
  SetUseCount("1");
  EXPECT_EQ(0, Remove());
  EXPECT_FALSE(KeyExists(kDatabaseEngineKey));
  EXPECT_FALSE(KeyExists(kDatabaseEngineLinksKey));
  EXPECT_FALSE(KeyExists(kDatabaseEngineParentKey));
}

TEST_F(DatabaseEngineWin32, AParentWithOtherSoftwareStays) {
  SetUseCount("1");
  SetText(std::string(kDatabaseEngineParentKey) + "\\Delphi", "Version", "5");
  EXPECT_EQ(0, Remove());
  EXPECT_FALSE(KeyExists(kDatabaseEngineKey));
  EXPECT_FALSE(KeyExists(kDatabaseEngineLinksKey));
  EXPECT_EQ("5", RegistryString(HKEY_LOCAL_MACHINE, "Software\\Borland\\Delphi", "Version").value_or(""));
}

TEST_F(DatabaseEngineWin32, WithTheServerRunningAbortDeletesNothing) {
  SetUseCount("1");
  const ServerWindow server;
  ASSERT_TRUE(server.shown());
  // The watcher answers the question with the button labelled &Abort and keeps each dialog it saw.
  testing_support::DialogWatcher watcher("&Abort");
  // Abort returns 1 and leaves the engine's keys and its count of 1 as they were.
  EXPECT_EQ(1, Remove());
  const std::vector<testing_support::SeenDialog> seen = watcher.Seen();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ("Uninstall", seen[0].caption);
  const std::string stopServer =
      "The local interbase server must be stopped before BDE can be uninstalled. Please shutdown the interbase "
      "server and press the Retry button.";
  EXPECT_NE(seen[0].texts.end(), std::find(seen[0].texts.begin(), seen[0].texts.end(), stopServer));
  // The question offers exactly these buttons, in this order.
  EXPECT_EQ((std::vector<std::string>{"&Abort", "&Retry", "&Ignore"}), seen[0].buttons);
  EXPECT_TRUE(EngineKeysThere());
  EXPECT_EQ("1", UseCount().value_or("(none)"));
}

TEST_F(DatabaseEngineWin32, WithTheServerRunningIgnoreRemovesEverything) {
  SetUseCount("1");
  const ServerWindow server;
  testing_support::DialogWatcher watcher("&Ignore");
  EXPECT_EQ(0, Remove());
  EXPECT_EQ(1u, watcher.Seen().size());
  EXPECT_FALSE(KeyExists(kDatabaseEngineKey));
  EXPECT_FALSE(KeyExists(kDatabaseEngineLinksKey));
  EXPECT_FALSE(KeyExists(kDatabaseEngineParentKey));
}

TEST_F(DatabaseEngineWin32, RetryLooksAgainUntilTheServerHasStopped) {
  SetUseCount("1");
  ServerWindow server;
  testing_support::DialogWatcher watcher("&Retry");
  // The person stops the server after the question has come up twice.
  std::thread person([&] {
    // The person closes the server once two questions have been seen, or after about 30 seconds
    // (3000 looks 10 ms apart), so the thread ends even if the questions never come.
    for (int i = 0; i < 3000 && watcher.Seen().size() < 2; ++i) Sleep(10);
    server.Close();
  });
  const int result = Remove();
  person.join();
  EXPECT_EQ(0, result);
  // At least two questions: the window may still be there when the second Retry looks again, so a
  // third can come.
  EXPECT_GE(watcher.Seen().size(), 2u);
  // Once the server has closed, the next look finds no window and the removal takes both trees and
  // the emptied parent.
  EXPECT_FALSE(KeyExists(kDatabaseEngineParentKey));
}

}  // namespace
}  // namespace dellwyn
