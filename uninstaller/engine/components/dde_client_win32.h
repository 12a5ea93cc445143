// The DDE client of the Win32 build: one DDEML client instance of the calling thread and at
// most one conversation, both ended when the object goes.
#pragma once

#include <windows.h>

#include <ddeml.h>

#include "engine/components/core/dde_client.h"
#include "engine/run/core/progress_view.h"

namespace dellwyn {

class Win32DdeClient : public DdeClient {
 public:
  // `view` shows the latest line before each wait for the program manager.
  explicit Win32DdeClient(ProgressView& view) : view_(view) {}
  Win32DdeClient(const Win32DdeClient&) = delete;
  Win32DdeClient& operator=(const Win32DdeClient&) = delete;
  ~Win32DdeClient() override;

  bool Initialize() override;
  bool Connect(const std::string& service, const std::string& topic) override;
  bool Connected() const override;
  std::optional<std::string> RequestText(const std::string& item, unsigned timeoutMilliseconds,
                                         std::size_t capacity) override;
  void Execute(const std::string& command, unsigned timeoutMilliseconds) override;
  void Disconnect() override;
  void Uninitialize() override;

 private:
  ProgressView& view_;
  DWORD instance_ = 0;
  HCONV conversation_ = nullptr;
};

}  // namespace dellwyn
