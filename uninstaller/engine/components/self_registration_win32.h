// Self-registration against the running system: the progress page and libraries.
#pragma once

#include "engine/run/core/progress_view.h"
#include "engine/components/core/self_registration.h"

namespace dellwyn {

class Win32SelfRegistrationMachine : public SelfRegistrationMachine {
 public:
  // `view` shows the component's line, and the latest line before each wait for it.
  explicit Win32SelfRegistrationMachine(ProgressView& view) : view_(view) {}
  std::string CurrentDirectory() override;
  void ChangeDirectory(const std::string& directory) override;
  std::string ShortPath(const std::string& path) override;
  void ShowProgress(const std::string& text) override;
  std::unique_ptr<RandomAccessFile> OpenForReading(const std::string& path) override;
  std::unique_ptr<LoadedLibrary> LoadModule(const std::string& path) override;
  const LeadBytes& PathLeadBytes() override;

 private:
  ProgressView& view_;
};

// SelfRegister on the running system, its progress shown by `view`.
void SelfRegister(const std::string& progressText, const std::string& path, bool registerRequest, ProgressView& view);

}  // namespace dellwyn
