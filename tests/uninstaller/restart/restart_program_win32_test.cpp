// The restart program as the uninstaller writes it and starts it, in a Wine prefix of its
// own: what lands in the Windows directory is the built program, and started it restarts
// Windows and is deleted at that restart.
#include "wizard/run_end/restart_program_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "restart_observation_win32.h"

namespace dellwyn::testing {
namespace {

constexpr DWORD kRestartWait = 60000;

// A program of the build tree, seen through Wine's drive for the Unix root.
std::string BuiltProgram(const char* unixPath) {
  std::string path = std::string("Z:") + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string BuiltRestartProgram() { return BuiltProgram(DELLWYN_RESTART_PROGRAM_UNIX_PATH); }

// Records each start in a file beside it with the extension ".calls".
std::string CallRecorder() { return BuiltProgram(DELLWYN_CALL_RECORDER_UNIX_PATH); }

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
  {
    RestartProgram program;
    ASSERT_TRUE(program.Write());
    EXPECT_TRUE(FileBytes(RestartProgramPath()) == built) << "the written program differs from the built one";
    // Until it is started nobody can change it or put another file in its place.
    EXPECT_FALSE(DeleteFileA(RestartProgramPath().c_str()));
    EXPECT_FALSE(MoveFileA(RestartProgramPath().c_str(), (RestartProgramPath() + ".old").c_str()));
    const HANDLE writer = CreateFileA(RestartProgramPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "the written program could be opened for writing";
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  }
  EXPECT_TRUE(DeleteFileA(RestartProgramPath().c_str())) << "the program stays held after its run";
}

// Only what the run itself wrote whole is ever started: whatever else holds the name (a
// program somebody put there and keeps open, so that it cannot be replaced, or a folder), or
// no writing at all, starts nothing. The planted program would record its start.
TEST(RestartProgramTest, NothingIsStartedThatThisRunDidNotWriteWhole) {
  ASSERT_TRUE(InOwnPrefix()) << "a wrong start restarts Windows: run this in a prefix of its own";
  const std::string calls = WindowsDirectoryPath() + "\\_MSRSTRT.calls";
  DeleteFileA(RestartProgramPath().c_str());
  DeleteFileA(calls.c_str());
  // The test process joins a job of its own: every program it starts from now on belongs to
  // the job too, and the job counts them, those that have already ended included.
  const HANDLE job = CreateJobObjectA(nullptr, nullptr);
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(AssignProcessToJobObject(job, GetCurrentProcess()));

  {
    RestartProgram neverWritten;
    EXPECT_FALSE(neverWritten.Start());
  }
  ASSERT_TRUE(CopyFileA(CallRecorder().c_str(), RestartProgramPath().c_str(), FALSE));
  {
    const HANDLE planted = CreateFileA(RestartProgramPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(planted, INVALID_HANDLE_VALUE);
    RestartProgram program;
    EXPECT_FALSE(program.Write()) << "a file held open was replaced";
    EXPECT_FALSE(program.Start());
    CloseHandle(planted);
  }
  EXPECT_TRUE(FileBytes(RestartProgramPath()) == FileBytes(CallRecorder())) << "the planted program was changed";
  ASSERT_TRUE(DeleteFileA(RestartProgramPath().c_str()));
  ASSERT_TRUE(CreateDirectoryA(RestartProgramPath().c_str(), nullptr));
  {
    RestartProgram program;
    EXPECT_FALSE(program.Write()) << "written over a folder";
    EXPECT_FALSE(program.Start());
  }
  EXPECT_TRUE(RemoveDirectoryA(RestartProgramPath().c_str())) << "the folder was not left as it was";
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION started{};
  ASSERT_TRUE(QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &started, sizeof started, nullptr));
  EXPECT_EQ(started.TotalProcesses, 1u) << "a program was started (the test process is the one counted)";
  EXPECT_FALSE(FileExists(calls)) << "the planted program was started";
  CloseHandle(job);
}

TEST(RestartProgramTest, StartedItRestartsWindowsAndGoesAtThatRestart) {
  ASSERT_TRUE(InOwnPrefix()) << "this test restarts Windows: run it in a prefix of its own";
  const std::string scratch = WindowsDirectoryPath() + "\\Temp\\";
  RestartProgram program;
  ASSERT_TRUE(program.Write());
  RestartWitness witness(scratch + "restart witness.txt");
  ASSERT_TRUE(witness.ready()) << "the witness did not come up";
  NextStartMarker marker(scratch + "started again.txt");

  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(witness.WaitForEnd(kRestartWait)) << "the session did not end: no restart";
  ExpectSessionEnded(witness);
  EXPECT_TRUE(ScheduledForDeletion(witness.PendingOperations(), RestartProgramPath()))
      << "the restart program did not have itself deleted at the next start";

  EXPECT_TRUE(marker.WaitForStart(kRestartWait)) << "Windows did not start again";
  EXPECT_FALSE(FileExists(RestartProgramPath())) << "the restart program is still there after the restart";
}

TEST(RestartProgramTest, EndsWithZero) {
  ASSERT_TRUE(InOwnPrefix()) << "this test restarts Windows: run it in a prefix of its own";
  {
    RestartProgram program;
    ASSERT_TRUE(program.Write());
  }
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
