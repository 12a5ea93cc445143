// The reading's shared-DLL list against a real (Wine) key the test owns: it answers as the key
// does, and once the questions outnumber the key's values, from the names it read.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "scratch_registry_win32.h"
#include "wizard/startup/shared_dll_list_win32.h"

namespace dellwyn {
namespace {

// The fixture keeps its own open handle to a SharedDLLs key under the scratch key, so tests can
// add values and ask the registry directly, then compare that answer with the list's.
class SharedDllListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
  }
  void TearDown() override { RegCloseKey(key); }

  // Value names are written in wide characters so names beyond the ANSI code page can exist in the
  // key; each value holds a DWORD count of 1.
  void Add(const std::wstring& name) {
    const DWORD count = 1;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                                            sizeof count));
  }
  // The reference answer is the registry's own ANSI lookup, so the registry's case and character
  // matching decides what counts as the same name.
  bool KeyNames(const std::string& path) const {
    return RegQueryValueExA(key, path.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  testing::ScratchKey scratch;
  std::string path = scratch / "SharedDLLs";
  HKEY key = nullptr;
};

TEST_F(SharedDllListTest, AnswersAsTheKeyDoesBeforeAndAfterReadingItsNames) {
  struct Case {
    const char* name;
    std::vector<std::wstring> values;
  };
  const Case cases[] = {
      {"plain names", {L"C:\\App\\One.dll", L"c:\\app\\MIXED.DLL", L"C:\\Windows\\System\\Shared.ocx"}},
      {"a name of other characters too", {L"C:\\App\\One.dll", L"C:\\App\\F\u0131le.dll", L"C:\\App\\\u00c9t\u00e9.dll"}},
      {"no names", {}},
  };
  // Exact, upper-case, other-case, absent, near-ASCII, beyond-ASCII, one letter short and
  // trailing-space spellings, each of which the list must answer as the key does.
  const std::vector<std::string> asked = {"C:\\App\\One.dll",  "C:\\APP\\ONE.DLL",  "C:\\App\\Mixed.dll",
                                          "C:\\App\\Two.dll",  "C:\\App\\File.dll", "C:\\App\\\xc9t\xe9.dll",
                                          "C:\\App\\One.dl",   "C:\\App\\One.dll ", "C:\\Windows\\System\\shared.OCX"};
  for (const Case& c : cases) {
    // The key is closed, deleted and recreated empty, so each case holds only its own values.
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
    SetUp();
    for (const std::wstring& value : c.values) Add(value);
    // A new list per case, so names read for one case never answer for the next.
    SharedDllList list(HKEY_CURRENT_USER, path);
    // Twice round: the first questions are queries, the later ones outnumber the values.
    for (int round = 0; round < 2; ++round) {
      for (const std::string& file : asked) EXPECT_EQ(KeyNames(file), list.Names(file)) << c.name << ": " << file;
    }
  }
}

TEST_F(SharedDllListTest, ReadsTheNamesOnceTheQuestionsOutnumberThem) {
  Add(L"C:\\App\\One.dll");
  SharedDllList list(HKEY_CURRENT_USER, path);
  EXPECT_TRUE(list.Names("C:\\App\\One.dll"));
  EXPECT_FALSE(list.Names("C:\\App\\Two.dll"));  // the second question reads the names
  // Added after the list has read its names.
  Add(L"C:\\App\\Later.dll");
  EXPECT_TRUE(KeyNames("C:\\App\\Later.dll"));
  EXPECT_FALSE(list.Names("C:\\App\\Later.dll")) << "answered from the names read for this pass";
  // The other-case spelling is matched from the names already read.
  EXPECT_TRUE(list.Names("C:\\APP\\ONE.DLL"));
}

TEST_F(SharedDllListTest, AMissingKeyNamesNothing) {
  // A key that was never created.
  SharedDllList list(HKEY_CURRENT_USER, scratch / "No Such Key");
  EXPECT_FALSE(list.Names("C:\\App\\One.dll"));
}

}  // namespace
}  // namespace dellwyn
