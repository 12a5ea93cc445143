// The restart program as the uninstaller writes it and starts it, in a Wine prefix of its
// own: what lands in the Windows directory is the built program, and started it restarts
// Windows and is deleted at that restart.
#include "restart_program_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "restart_observation_win32.h"

namespace dellwyn::testing {
namespace {

constexpr DWORD kRestartWait = 60000;

std::string BuiltRestartProgram() {
  // The build tree is seen through Wine's drive for the Unix root.
  std::string path = "Z:" DELLWYN_RESTART_PROGRAM_UNIX_PATH;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// The subsystem field of a program file's header (2: a windowed program without a console).
int Subsystem(const std::string& program) {
  if (program.size() < sizeof(IMAGE_DOS_HEADER)) return -1;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(program.data());
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0 ||
      program.size() < static_cast<std::size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32)) {
    return -1;
  }
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS32*>(program.data() + dos->e_lfanew);
  if (headers->Signature != IMAGE_NT_SIGNATURE || headers->FileHeader.Machine != IMAGE_FILE_MACHINE_I386) return -1;
  return headers->OptionalHeader.Subsystem;
}

TEST(RestartProgramTest, WrittenIntoTheWindowsDirectoryItIsTheBuiltProgram) {
  const std::string built = FileBytes(BuiltRestartProgram());
  ASSERT_FALSE(built.empty()) << BuiltRestartProgram();
  EXPECT_EQ(Subsystem(built), IMAGE_SUBSYSTEM_WINDOWS_GUI) << "a 32-bit program without a console window";

  EXPECT_EQ(RestartProgramPath(), WindowsDirectoryPath() + "\\_MSRSTRT.EXE");
  // An older file of the same name is replaced.
  std::ofstream(RestartProgramPath(), std::ios::binary) << std::string(3 * built.size(), 'x');
  ASSERT_TRUE(WriteRestartProgram());
  EXPECT_TRUE(FileBytes(RestartProgramPath()) == built) << "the written program differs from the built one";
  DeleteFileA(RestartProgramPath().c_str());
}

TEST(RestartProgramTest, StartedItRestartsWindowsAndGoesAtThatRestart) {
  ASSERT_TRUE(InOwnPrefix()) << "this test restarts Windows: run it in a prefix of its own";
  const std::string scratch = WindowsDirectoryPath() + "\\Temp\\";
  ASSERT_TRUE(WriteRestartProgram());
  RestartWitness witness(scratch + "restart witness.txt");
  ASSERT_TRUE(witness.ready()) << "the witness did not come up";
  NextStartMarker marker(scratch + "started again.txt");

  ASSERT_TRUE(StartRestartProgram());
  ASSERT_TRUE(witness.WaitForEnd(kRestartWait)) << "the session did not end: no restart";
  ExpectSessionEnded(witness);
  EXPECT_TRUE(ScheduledForDeletion(witness.PendingOperations(), RestartProgramPath()))
      << "the restart program did not have itself deleted at the next start";

  EXPECT_TRUE(marker.WaitForStart(kRestartWait)) << "Windows did not start again";
  EXPECT_FALSE(FileExists(RestartProgramPath())) << "the restart program is still there after the restart";
}

TEST(RestartProgramTest, EndsWithZero) {
  ASSERT_TRUE(InOwnPrefix()) << "this test restarts Windows: run it in a prefix of its own";
  ASSERT_TRUE(WriteRestartProgram());
  NextStartMarker marker(WindowsDirectoryPath() + "\\Temp\\started again.txt");
  std::string commandLine = "\"" + RestartProgramPath() + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  ASSERT_EQ(WaitForSingleObject(process.hProcess, kRestartWait), WAIT_OBJECT_0);
  DWORD exitCode = STILL_ACTIVE;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(marker.WaitForStart(kRestartWait)) << "Windows did not start again";
  EXPECT_FALSE(FileExists(RestartProgramPath()));
}

}  // namespace
}  // namespace dellwyn::testing
