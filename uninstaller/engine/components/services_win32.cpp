/*
 * Connects to the local service control manager and opens named services with just the rights to
 * read their configuration, stop them and delete them. The manager and each service own their
 * handles and close them when they go, and both share the caller's view. ExpandVariables fills in
 * the environment variables in a text and keeps the text as it was when expansion fails.
 */
#include "engine/components/services_win32.h"

#include <windows.h>

#include <vector>

#include "engine/system/system_text_win32.h"

namespace dellwyn {
namespace {

// What removal does with a service: read its program, stop it, delete it.
constexpr DWORD kServiceRights = SERVICE_QUERY_CONFIG | SERVICE_STOP | DELETE;

class Win32Service : public ServiceHandle {
 public:
  Win32Service(SC_HANDLE service, ProgressView& view) : service_(service), view_(view) {}
  ~Win32Service() override { CloseServiceHandle(service_); }
  Win32Service(const Win32Service&) = delete;
  Win32Service& operator=(const Win32Service&) = delete;

  std::optional<std::string> CommandLine() override {
    // The configuration's size is known only by asking; it may grow between two questions.
    DWORD needed = 0;
    std::vector<BYTE> buffer;
    for (int tries = 0; tries < 4; ++tries) {
      // The first try uses the size of the bare structure. Later tries use the larger size that
      // the failed call reported in `needed`.
      buffer.resize(needed > buffer.size() ? needed : sizeof(QUERY_SERVICE_CONFIGA));
      auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
      if (QueryServiceConfigA(service_, config, static_cast<DWORD>(buffer.size()), &needed)) {
        if (!config->lpBinaryPathName) return std::nullopt;
        return std::string(config->lpBinaryPathName);
      }
      // Any error other than a too-small buffer ends the tries. Four too-small answers in a row
      // also return nothing.
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    }
    return std::nullopt;
  }
  void Stop() override {
    // The service manager may take a while to hand the request over.
    view_.ShowHeldBackLine();
    SERVICE_STATUS status{};
    // The stop request is not waited on, and its result is not checked.
    ControlService(service_, SERVICE_CONTROL_STOP, &status);
  }
  void Delete() override { DeleteService(service_); }

 private:
  SC_HANDLE service_;
  ProgressView& view_;
};

class Win32ServiceManager : public ServiceManager {
 public:
  Win32ServiceManager(SC_HANDLE manager, ProgressView& view) : manager_(manager), view_(view) {}
  ~Win32ServiceManager() override { CloseServiceHandle(manager_); }
  Win32ServiceManager(const Win32ServiceManager&) = delete;
  Win32ServiceManager& operator=(const Win32ServiceManager&) = delete;

  std::unique_ptr<ServiceHandle> OpenNamedService(const std::string& name) override {
    const SC_HANDLE service = OpenServiceA(manager_, name.c_str(), kServiceRights);
    if (!service) return nullptr;
    return std::make_unique<Win32Service>(service, view_);
  }

 private:
  SC_HANDLE manager_;
  ProgressView& view_;
};

}  // namespace

std::unique_ptr<ServiceManager> Win32ServiceMachine::ConnectToServiceManager() {
  // Only the connect right is asked of the manager, which is what opening a service by name needs.
  const SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!manager) return nullptr;
  return std::make_unique<Win32ServiceManager>(manager, view_);
}

std::string Win32ServiceMachine::ExpandVariables(const std::string& text) {
  bool failed = false;
  std::string expanded = SystemText(MAX_PATH, [&](char* buffer, std::size_t size) {
    const DWORD needed = ExpandEnvironmentStringsA(text.c_str(), buffer, static_cast<DWORD>(size));
    // ExpandEnvironmentStringsA returns 0 on failure, or else the size needed including the
    // terminating zero. For example, text that expands to 10 characters returns 11, and it is kept
    // whole as 10 characters when the buffer holds 11.
    failed = needed == 0;
    if (failed) return BufferAnswer::Whole(0);
    // The size needed counts the terminating zero.
    return needed <= size ? BufferAnswer::Whole(needed - 1) : BufferAnswer::Cut(0, needed);
  });
  // On failure the text comes back unexpanded rather than empty.
  return failed ? text : expanded;
}

}  // namespace dellwyn
