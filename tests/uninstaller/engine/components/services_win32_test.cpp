// Service removal under Wine: a service of the tests' own is installed in the service
// manager and started, then removed when its program is one of the installation's; a second
// one beside it must stay, and so must one whose program lies outside the installation.
// Whatever a failed test leaves is stopped and deleted when the test ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../../support/held_back_progress_line_win32.h"
#include "component_marks_win32.h"
#include "wizard/startup/dellwyn_run_win32.h"
#include "engine/files/file_machine_win32.h"
#include "log/core/install_log.h"
#include "scratch_directory_win32.h"
#include "engine/components/core/service_ownership.h"
#include "engine/components/services_win32.h"
#include "engine/system/system_lead_bytes_win32.h"

namespace dellwyn {
namespace {

std::string TestServicePath() {
  std::string path = testing::ModulePath(nullptr);
  return path.substr(0, path.rfind('\\') + 1) + "dellwyn_test_service.exe";
}

// A service name no other test run uses at the same time.
std::string UniqueServiceName(const char* role) {
  return std::string("DellwynTest") + role + std::to_string(GetCurrentProcessId());
}

// The service's state, or 0 when it cannot be asked (it does not exist).
DWORD ServiceState(SC_HANDLE manager, const std::string& name) {
  const SC_HANDLE service = OpenServiceA(manager, name.c_str(), SERVICE_QUERY_STATUS);
  if (!service) return 0;
  SERVICE_STATUS status{};
  const DWORD state = QueryServiceStatus(service, &status) ? status.dwCurrentState : 0;
  CloseServiceHandle(service);
  return state;
}

// The process the service runs in, opened for waiting on; nullptr when it cannot be told.
HANDLE ServiceProcess(SC_HANDLE manager, const std::string& name) {
  const SC_HANDLE service = OpenServiceA(manager, name.c_str(), SERVICE_QUERY_STATUS);
  if (!service) return nullptr;
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  const bool known = QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                                          sizeof status, &needed) &&
                     status.dwProcessId != 0;
  CloseServiceHandle(service);
  return known ? OpenProcess(SYNCHRONIZE, FALSE, status.dwProcessId) : nullptr;
}

bool ServiceExists(SC_HANDLE manager, const std::string& name) {
  const SC_HANDLE service = OpenServiceA(manager, name.c_str(), SERVICE_QUERY_STATUS);
  if (service) CloseServiceHandle(service);
  return service != nullptr;
}

// Waits up to 30 s for `done`, which the slow, shared machine may need for a process start.
template <typename Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 300; ++i) {
    if (done()) return true;
    Sleep(100);
  }
  return done();
}

// An installed service, stopped and deleted at the end of the test whatever happened.
class InstalledService {
 public:
  InstalledService(SC_HANDLE manager, std::string name, const std::string& program = TestServicePath())
      : manager_(manager), name_(std::move(name)) {
    const std::string command = "\"" + program + "\"";
    const SC_HANDLE service =
        CreateServiceA(manager_, name_.c_str(), name_.c_str(), SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                       SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, command.c_str(), nullptr, nullptr, nullptr,
                       nullptr, nullptr);
    created_ = service != nullptr;
    if (service) CloseServiceHandle(service);
  }
  ~InstalledService() {
    const SC_HANDLE service = OpenServiceA(manager_, name_.c_str(), SERVICE_STOP | DELETE);
    if (!service) return;
    SERVICE_STATUS status{};
    ControlService(service, SERVICE_CONTROL_STOP, &status);
    DeleteService(service);
    CloseServiceHandle(service);
  }
  InstalledService(const InstalledService&) = delete;
  InstalledService& operator=(const InstalledService&) = delete;

  bool created() const { return created_; }
  const std::string& name() const { return name_; }

  bool Start() {
    const SC_HANDLE service = OpenServiceA(manager_, name_.c_str(), SERVICE_START);
    if (!service) return false;
    const bool started = StartServiceA(service, 0, nullptr) != FALSE;
    CloseServiceHandle(service);
    return started;
  }

 private:
  SC_HANDLE manager_;
  std::string name_;
  bool created_ = false;
};

class RemoveServiceWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(nullptr, manager);
  }
  void TearDown() override {
    if (manager) CloseServiceHandle(manager);
  }

  // Removes the service as the uninstall of `log` does.
  bool Remove(const std::string& name, const InstallLog& log) {
    InstallationPrograms programs(log, files, SystemLeadBytes());
    return RemoveService(machine, name, programs);
  }

  SC_HANDLE manager = nullptr;
  Win32FileMachine files;
  DellwynRun run;
  PageProgressView page{run.progress};
  Win32ServiceMachine machine{page};
};

// A log that installed `path` as one of its files.
InstallLog LogInstalling(const std::string& path) {
  InstallLog log;
  log.files.emplace_back();
  log.files.back().path = path;
  return log;
}

TEST_F(RemoveServiceWin32, StopsARunningServiceOfTheInstallationAndDeletesIt) {
  InstalledService removed(manager, UniqueServiceName("Removed"));
  InstalledService canary(manager, UniqueServiceName("Canary"));
  ASSERT_TRUE(removed.created());
  ASSERT_TRUE(canary.created());
  ASSERT_TRUE(removed.Start());
  ASSERT_TRUE(canary.Start());
  ASSERT_TRUE(WaitFor([&] { return ServiceState(manager, removed.name()) == SERVICE_RUNNING; }));
  ASSERT_TRUE(WaitFor([&] { return ServiceState(manager, canary.name()) == SERVICE_RUNNING; }));

  const HANDLE process = ServiceProcess(manager, removed.name());
  ASSERT_NE(nullptr, process);

  testing_support::ProgressPageStandIn page(run);
  const std::string latest = page.HoldBackALine();
  ASSERT_FALSE(latest.empty()) << "every line was shown at once";
  EXPECT_TRUE(Remove(removed.name(), LogInstalling(TestServicePath())));
  EXPECT_EQ(latest, page.Shown()) << "the line before the stop was held back";

  // Left alone, the service would run on for two minutes: it ends only when told to stop.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 30000)) << "the service was not stopped";
  CloseHandle(process);
  EXPECT_TRUE(WaitFor([&] { return !ServiceExists(manager, removed.name()); }))
      << "still there, in state " << ServiceState(manager, removed.name());
  EXPECT_EQ(static_cast<DWORD>(SERVICE_RUNNING), ServiceState(manager, canary.name()));
}

TEST_F(RemoveServiceWin32, AServiceWhoseProgramIsOutsideTheInstallationIsLeftRunning) {
  testing::ScratchDirectory installation;
  testing::MakeFile(installation / "DEMO.EXE");
  InstallLog log = LogInstalling(installation / "DEMO.EXE");
  log.dirs.push_back({installation.path() + "\\", false, 1, 1});
  InstalledService left(manager, UniqueServiceName("Left"));
  ASSERT_TRUE(left.created());
  ASSERT_TRUE(left.Start());
  ASSERT_TRUE(WaitFor([&] { return ServiceState(manager, left.name()) == SERVICE_RUNNING; }));

  EXPECT_FALSE(Remove(left.name(), log));

  // A stop request is answered before the request returns, and the test service reports that
  // it is stopping while it answers: one sent during Remove would show now.
  EXPECT_EQ(static_cast<DWORD>(SERVICE_RUNNING), ServiceState(manager, left.name()));
}

TEST_F(RemoveServiceWin32, AServiceInADirectoryTheLogMadeGoesWhateverSpellingEitherUses) {
  testing::ScratchDirectory installation;
  testing::MakeDirectory(installation / "Service Folder");
  const std::string program = installation / "Service Folder\\Sign Spooler.exe";
  ASSERT_TRUE(CopyFileA(TestServicePath().c_str(), program.c_str(), FALSE));
  // The service knows its program by the short name, the log its directory by the long one.
  const std::string shortProgram = testing::SystemShortPath(program);
  ASSERT_NE("", shortProgram);
  ASSERT_NE(program, shortProgram);
  InstallLog log;
  log.dirs.push_back({installation.path() + "\\", false, 1, 1});
  InstalledService service(manager, UniqueServiceName("InMadeDirectory"), shortProgram);
  ASSERT_TRUE(service.created());

  EXPECT_TRUE(Remove(service.name(), log));
  EXPECT_TRUE(WaitFor([&] { return !ServiceExists(manager, service.name()); }));
}

TEST_F(RemoveServiceWin32, AStoppedServiceIsDeletedAndAMissingOneIsPassedOver) {
  InstalledService stopped(manager, UniqueServiceName("Stopped"));
  ASSERT_TRUE(stopped.created());
  EXPECT_TRUE(Remove(stopped.name(), LogInstalling(TestServicePath())));
  EXPECT_TRUE(WaitFor([&] { return !ServiceExists(manager, stopped.name()); }));

  EXPECT_FALSE(Remove(UniqueServiceName("NeverInstalled"), LogInstalling(TestServicePath())));
  EXPECT_FALSE(ServiceExists(manager, UniqueServiceName("NeverInstalled")));
}

TEST(ServiceMachineWin32, ExpandsTheEnvironmentsVariablesAsTheSystemDoes) {
  char windows[MAX_PATH];
  ASSERT_NE(0u, GetWindowsDirectoryA(windows, MAX_PATH));
  NoProgressView quiet;
  Win32ServiceMachine machine(quiet);
  EXPECT_EQ(0, lstrcmpiA((std::string(windows) + "\\System32\\svchost.exe -k x").c_str(),
                        machine.ExpandVariables("%SystemRoot%\\System32\\svchost.exe -k x").c_str()));
  EXPECT_EQ("%NoSuchVariableAnywhere%\\x.exe", machine.ExpandVariables("%NoSuchVariableAnywhere%\\x.exe"));
  const std::string longText(3000, 'x');
  EXPECT_EQ(longText, machine.ExpandVariables(longText));
}

}  // namespace
}  // namespace dellwyn
