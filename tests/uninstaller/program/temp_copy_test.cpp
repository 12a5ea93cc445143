// The temporary copy's run: it deletes the uninstaller that started it and the directories
// that have become empty, and nothing else.
#include <gtest/gtest.h>

#include "dellwyn_process.h"
#include "scratch_directory_win32.h"

namespace dellwyn::testing {
namespace {

TEST(TemporaryCopyRun, DeletesTheUninstallerAndOnlyEmptyDirectories) {
  ScratchDirectory scratch;
  const std::string programDir = scratch / "Program";
  const std::string appDir = scratch / "Application";
  MakeDirectory(programDir);
  MakeDirectory(appDir);
  MakeDirectory(appDir + "\\Empty");
  MakeDirectory(appDir + "\\Kept");
  const std::string uninstaller = programDir + "\\UNINST.EXE";
  MakeFile(uninstaller);
  MakeFile(appDir + "\\Kept\\user data.txt");

  // The copy gets "/z", the uninstaller's path in SystemShortPath form, and the application
  // directory's path ending in a backslash. Afterwards the uninstaller and the now empty Program
  // directory must be gone. Application\Empty must also be gone, since TreeEntries lists only Kept
  // and its file.
  DellwynProcess copy("/z " + SystemShortPath(uninstaller) + " " + SystemShortPath(appDir) + "\\");
  ASSERT_TRUE(copy.started());
  EXPECT_TRUE(copy.WaitForExit());
  EXPECT_FALSE(Exists(uninstaller));
  EXPECT_FALSE(Exists(programDir));
  // The application directory holds the user's file: it stays, with the file.
  EXPECT_EQ((std::vector<std::string>{"Kept", "Kept\\user data.txt"}), TreeEntries(appDir));
}

TEST(TemporaryCopyRun, RemovesAnEmptyApplicationDirectoryAndKeepsAFullProgramDirectory) {
  ScratchDirectory scratch;
  const std::string programDir = scratch / "Program";
  const std::string appDir = scratch / "Application";
  MakeDirectory(programDir);
  MakeDirectory(appDir);
  const std::string uninstaller = programDir + "\\UNINST.EXE";
  MakeFile(uninstaller);
  MakeFile(programDir + "\\README.TXT");

  // Here the application directory comes without a trailing backslash. It is removed because it is
  // empty, while Program still holds README.TXT and so loses only the uninstaller.
  DellwynProcess copy("/z " + SystemShortPath(uninstaller) + " " + SystemShortPath(appDir));
  EXPECT_TRUE(copy.WaitForExit());
  EXPECT_FALSE(Exists(uninstaller));
  EXPECT_EQ((std::vector<std::string>{"README.TXT"}), TreeEntries(programDir));
  EXPECT_FALSE(Exists(appDir));
}

TEST(TemporaryCopyRun, APathEndingInABackslashIsNoFileToDelete) {
  ScratchDirectory scratch;
  const std::string programDir = scratch / "Program";
  MakeDirectory(programDir);
  MakeFile(programDir + "\\KEEP.TXT");
  // The only path ends in a backslash, so it names no file to delete. KEEP.TXT stays, and the
  // directory stays because it is not empty.
  DellwynProcess copy("/z " + SystemShortPath(programDir) + "\\");
  EXPECT_TRUE(copy.WaitForExit());
  EXPECT_EQ((std::vector<std::string>{"KEEP.TXT"}), TreeEntries(programDir));
}

}  // namespace
}  // namespace dellwyn::testing
