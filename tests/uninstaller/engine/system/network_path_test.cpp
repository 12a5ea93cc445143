// NormalizePath on network paths. Wine serves \\server\share\... from the folder
// dosdevices\unc\server\share of its prefix, so a real share can be laid out there.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/system/path_helpers_win32.h"
#include "scratch_directory_win32.h"

namespace dellwyn {
namespace {

using testing::IsDirectory;
using testing::MakeDirectory;
using testing::MakeFile;
using testing::RemoveTree;

// The 8.3 name the file system gives the entry. GetShortPathNameA is no help here: Wine
// fails it for every path inside its prefix's dosdevices folder.
std::string AlternateName(const std::string& path) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA(path.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return {};
  FindClose(search);
  return entry.cAlternateFileName;
}

// The Windows name of a Unix path, when running under Wine.
std::string WineDosPath(const std::string& unixPath) {
  using ToDos = WCHAR* (*)(const char*);
  const auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "wine_get_dos_file_name")));
  if (!toDos) return {};
  WCHAR* wide = toDos(unixPath.c_str());
  if (!wide) return {};
  char buffer[MAX_PATH * 2];
  const int length =
      WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, nullptr, nullptr);
  HeapFree(GetProcessHeap(), 0, wide);
  return length > 0 ? std::string(buffer) : std::string();
}

class NetworkPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* prefix = std::getenv("WINEPREFIX");
    if (!prefix) GTEST_SKIP() << "network shares are laid out in Wine's prefix";
    uncFolder_ = WineDosPath(std::string(prefix) + "/dosdevices/unc");
    if (uncFolder_.empty()) GTEST_SKIP() << "not running under Wine";
    madeUncFolder_ = !IsDirectory(uncFolder_);
    if (madeUncFolder_) MakeDirectory(uncFolder_);

    server_ = "dellwyn-" + std::to_string(GetCurrentProcessId());
    serverFolder_ = uncFolder_ + "\\" + server_;
    share_ = serverFolder_ + "\\Share Name";
    MakeDirectory(serverFolder_);
    MakeDirectory(share_);
    MakeDirectory(share_ + "\\Long Dir");
    MakeFile(share_ + "\\Long Dir\\File Name.txt");
  }

  void TearDown() override {
    if (!serverFolder_.empty()) RemoveTree(serverFolder_);
    if (madeUncFolder_) RemoveDirectoryA(uncFolder_.c_str());
  }

  std::string uncFolder_;
  bool madeUncFolder_ = false;
  std::string server_;
  std::string serverFolder_;
  std::string share_;
};

TEST_F(NetworkPathTest, ServerAndShareStayAsWrittenTheRestIsConverted) {
  // The share itself has a short name on this file system: a root taken for a component
  // would show up as that name.
  ASSERT_NE(AlternateName(share_).find('~'), std::string::npos);
  const std::string directoryAlternate = AlternateName(share_ + "\\Long Dir");
  const std::string fileAlternate = AlternateName(share_ + "\\Long Dir\\File Name.txt");
  for (const std::string& alternate : {directoryAlternate, fileAlternate}) {
    ASSERT_NE(alternate.find('~'), std::string::npos) << alternate;
    ASSERT_EQ(alternate.find(' '), std::string::npos) << alternate;
  }
  const std::string root =
      "\\\\DellWyn-" + std::to_string(GetCurrentProcessId()) + "\\sHaRe NaMe\\";

  const struct {
    std::string written;
    bool longForm;
    std::string expected;
  } cases[] = {
      {root + "Long Dir\\File Name.txt", kShortForm,
       root + directoryAlternate + "\\" + fileAlternate},
      {root + "LONG DIR\\file name.txt", kShortForm,
       root + directoryAlternate + "\\" + fileAlternate},
      {root + directoryAlternate + "\\" + fileAlternate, kLongForm,
       root + "Long Dir\\File Name.txt"},
      {root + "Long Dir\\No Such File.txt", kShortForm,
       root + directoryAlternate + "\\No Such File.txt"},
      {root, kShortForm, root},
      {root.substr(0, root.size() - 1), kShortForm, root.substr(0, root.size() - 1)},
      {"\\\\DellWyn-" + std::to_string(GetCurrentProcessId()), kShortForm,
       "\\\\DellWyn-" + std::to_string(GetCurrentProcessId())},
      {"\\\\no-such-server.dellwyn\\Share Name\\Long Dir", kShortForm,
       "\\\\no-such-server.dellwyn\\Share Name\\Long Dir"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizedPath(c.written, c.longForm), c.expected)
        << c.written << (c.longForm ? " (long form)" : " (short form)");
  }
  EXPECT_TRUE(FileExists(root + directoryAlternate + "\\" + fileAlternate));
}

}  // namespace
}  // namespace dellwyn
