// Self-registration under Wine with a real library and a real program of the tests' own,
// copied into a scratch directory: which entry ran, in which file and in which directory,
// as the components' marks in the registry tell.
#include <gtest/gtest.h>
#include <ole2.h>
#include <shlwapi.h>
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "../../support/held_back_progress_line_win32.h"
#include "component_marks_win32.h"
#include "wizard/startup/dellwyn_run_win32.h"
#include "engine/registry/registry_text_win32.h"
#include "scratch_directory_win32.h"
#include "engine/components/self_registration_win32.h"

namespace dellwyn {
namespace {

using testing::CurrentDirectoryScope;
using testing::kMarksKey;
using testing::ScratchDirectory;
using testing::SystemLongPath;
using testing::SystemShortPath;

// SelfRegister gets this as the text of its progress line. The tests expect the page to show two
// line breaks, then this text, then the component's path.
constexpr char kProgressText[] = "Self-Unregistering file:\r\n";

// Cuts the running test program's path after its last backslash and appends the name. With an
// empty name it gives the test's own directory with a trailing backslash, which is what
// CurrentDirectoryScope is given below.
std::string BesideThisTest(const std::string& name) {
  std::string path = testing::ModulePath(nullptr);
  return path.substr(0, path.rfind('\\') + 1) + name;
}

// An empty optional means the component never wrote that mark, so the entry or option it stands
// for did not run.
std::optional<std::string> Mark(const char* name) { return RegistryString(HKEY_CURRENT_USER, kMarksKey, name); }

// Deletes the whole marks key, subkeys included. Cases clear it first so that marks left by an
// earlier case cannot pass a later one.
void ClearMarks() { SHDeleteKeyA(HKEY_CURRENT_USER, kMarksKey); }

std::string Lower(std::string text) {
  CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// Both sides are lengthened before a case-blind comparison, so a short-form path written by the
// component still matches the long one the test holds.
bool SamePath(const std::string& a, const std::string& b) {
  return lstrcmpiA(SystemLongPath(a).c_str(), SystemLongPath(b).c_str()) == 0;
}

class SelfRegisterWin32 : public ::testing::Test {
 protected:
  // The components run from copies in the scratch directory under names with blanks. The paths in
  // their marks therefore point into scratch and never beside the test.
  void SetUp() override {
    ClearMarks();
    ASSERT_TRUE(CopyFileA(BesideThisTest("dellwyn_test_component.dll").c_str(), library.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(BesideThisTest("dellwyn_test_component_program.exe").c_str(), program.c_str(), FALSE));
  }
  void TearDown() override { ClearMarks(); }

  // Copies the test program to `name` in the scratch directory.
  std::string ProgramNamed(const std::string& name) {
    const std::string path = scratch / name;
    EXPECT_TRUE(CopyFileA(program.c_str(), path.c_str(), FALSE));
    return path;
  }

  ScratchDirectory scratch;
  DellwynRun run;
  PageProgressView view{run.progress};  // the progress page as the uninstall shows it
  const std::string library = scratch / "Test Component.dll";
  const std::string program = scratch / "Component Program.exe";
  // The directory the component runs in: the file's own, in short form.
  const std::string shortDirectory = SystemShortPath(scratch.path());
};

TEST_F(SelfRegisterWin32, ALibraryIsUnregisteredAndRegisteredInItsDirectory) {
  // Moves away from the scratch directory. The marks can then show that SelfRegister changed into
  // the file's own directory, and the last check can show that it changed back.
  const CurrentDirectoryScope elsewhere(BesideThisTest(""));
  const std::string before = testing::CurrentDirectoryText();
  // If the short form equalled the long one, the directory mark could not tell whether the short
  // form was used.
  ASSERT_NE(shortDirectory, scratch.path()) << "the scratch directory should have a short name of its own";
  struct Case {
    bool request;
    const char* entry;
  };
  for (const Case& c : {Case{kUnregister, "DllUnregisterServer"}, Case{kRegister, "DllRegisterServer"}}) {
    ClearMarks();
    SelfRegister(kProgressText, library, c.request, view);
    EXPECT_EQ(c.entry, Mark("library").value_or("(none)"));
    EXPECT_TRUE(SamePath(library, Mark("library path").value_or(""))) << Mark("library path").value_or("");
    EXPECT_EQ(Lower(shortDirectory), Lower(Mark("library directory").value_or("")));
    // A library is only loaded for its entry. The test program must leave no mark.
    EXPECT_FALSE(Mark("program"));
    EXPECT_EQ(before, testing::CurrentDirectoryText());
  }
}

// The progress line goes to control 1007 of the progress page, its path fitted to the
// control's width.
TEST_F(SelfRegisterWin32, ShowsTheTextAndThePathOnTheProgressPage) {
  struct Case {
    int width;
    bool whole;
  };
  // A 1200-pixel control fits the whole path. A 140-pixel one forces SelfRegister to shorten the
  // path with "...".
  for (const Case& c : {Case{1200, true}, Case{140, false}}) {
    const HWND page = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1280, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, page);
    const HWND line = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, c.width, 80, page,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(DW_WIZARD_PROGRESS_LINE)), nullptr, nullptr);
    // SelfRegister reaches the page through run.windows.wizard. The test clears it again before
    // the page is destroyed.
    run.windows.wizard = page;
    SelfRegister(kProgressText, library, kUnregister, view);
    // The progress may still be holding the line back. Flushing puts it on control
    // DW_WIZARD_PROGRESS_LINE before its text is read.
    run.progress.Flush();
    run.windows.wizard = nullptr;
    char text[2048] = {};
    GetWindowTextA(line, text, sizeof text);
    DestroyWindow(page);
    const std::string shown = text;
    const std::string start = std::string("\r\n\r\n") + kProgressText;
    EXPECT_EQ(start, shown.substr(0, start.size())) << shown;
    if (c.whole) {
      EXPECT_EQ(start + library, shown);
    } else {
      EXPECT_NE(std::string::npos, shown.find("...")) << shown;
      EXPECT_LT(shown.size(), (start + library).size()) << shown;
    }
  }
}

// The component's code runs on this thread: its line is on the page before it starts, even
// when it came too soon after the one before to be drawn with it.
TEST_F(SelfRegisterWin32, ItsLineIsShownBeforeTheComponentRuns) {
  for (const std::string& path : {library, program}) {
    testing_support::ProgressPageStandIn page(run);
    // HoldBackALine must hold a line back, or the check below could not tell whether SelfRegister
    // drew its own line before running the component.
    ASSERT_FALSE(page.HoldBackALine().empty()) << "every line was shown at once";
    SelfRegister(kProgressText, path, kUnregister, view);
    EXPECT_EQ(std::string("\r\n\r\n") + kProgressText + path, page.Shown());
  }
}

TEST_F(SelfRegisterWin32, AProgramNamedExeInAnyCaseIsRunWithItsOption) {
  struct Case {
    const char* name;
    bool request;
    const char* option;
  };
  // The ".exe" ending is matched in any case. The request alone picks "/UNREGSERVER" or
  // "/REGSERVER".
  const Case cases[] = {
      {"lower case.exe", kUnregister, "/UNREGSERVER"},
      {"UPPER CASE.EXE", kUnregister, "/UNREGSERVER"},
      {"Mixed Case.eXe", kRegister, "/REGSERVER"},
  };
  for (const Case& c : cases) {
    const std::string path = ProgramNamed(c.name);
    ClearMarks();
    SelfRegister(kProgressText, path, c.request, view);
    EXPECT_EQ(c.option, Mark("program").value_or("(not run)")) << c.name;
    EXPECT_TRUE(SamePath(path, Mark("program path").value_or(""))) << c.name;
    EXPECT_EQ(Lower(shortDirectory), Lower(Mark("program directory").value_or(""))) << c.name;
  }
}

TEST_F(SelfRegisterWin32, ABackupCopyOfAProgramIsNotRun) {
  // The copy is still a valid Windows image, as IsPeImage confirms. Since the image check passes,
  // the file's ".bak" ending alone is why neither a library entry nor the program runs.
  const std::string backup = ProgramNamed("Component Program.exe.bak");
  Win32SelfRegistrationMachine machine(view);
  EXPECT_TRUE(IsPeImage(machine, backup));
  SelfRegister(kProgressText, backup, kUnregister, view);
  EXPECT_FALSE(Mark("program"));
  EXPECT_FALSE(Mark("library"));
}

// A ".dll" holding text and one that starts with "MZ" but is no image must both be rejected. So
// must a missing file.
TEST_F(SelfRegisterWin32, TellsWindowsImagesFromOtherFiles) {
  const std::string text = scratch / "notes.dll";
  const std::string mzOnly = scratch / "mz only.dll";
  {
    std::FILE* file = std::fopen(text.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fputs("[Component]\r\nThis is a text file named like a library.\r\n", file);
    std::fclose(file);
    file = std::fopen(mzOnly.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fputs("MZ and then nothing of a Windows image", file);
    std::fclose(file);
  }
  struct Case {
    std::string path;
    bool image;
  };
  Win32SelfRegistrationMachine machine(view);
  const Case cases[] = {
      {library, true}, {program, true}, {text, false}, {mzOnly, false}, {scratch / "missing.dll", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.image, IsPeImage(machine, c.path)) << c.path;

  const CurrentDirectoryScope elsewhere(BesideThisTest(""));
  const std::string before = testing::CurrentDirectoryText();
  // A file that is no image is passed over: nothing is loaded, and the current directory is left
  // as it was.
  SelfRegister(kProgressText, text, kUnregister, view);
  EXPECT_FALSE(Mark("library"));
  EXPECT_EQ(before, testing::CurrentDirectoryText());
}

TEST_F(SelfRegisterWin32, WithOleAlreadyInitialisedTheLibraryIsLeftAloneButOleIsLetGo) {
  // With OLE already initialised on this thread, SelfRegister must not call the library's entry at
  // all.
  ASSERT_EQ(S_OK, OleInitialize(nullptr));
  SelfRegister(kProgressText, library, kUnregister, view);
  EXPECT_FALSE(Mark("library")) << "the library must not be unregistered";
  OleUninitialize();
  // Had SelfRegister kept the initialisation it made, OLE would still be initialised here.
  const HRESULT again = OleInitialize(nullptr);
  OleUninitialize();
  if (again == S_FALSE) OleUninitialize();
  EXPECT_EQ(S_OK, again);
}

}  // namespace
}  // namespace dellwyn
