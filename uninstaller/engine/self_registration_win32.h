// Self-registration against the running system: the progress page, processes, libraries.
#pragma once

#include "self_registration.h"

namespace dellwyn {

class Win32SelfRegistrationMachine : public SelfRegistrationMachine {
 public:
  std::string CurrentDirectory() override;
  void ChangeDirectory(const std::string& directory) override;
  std::string ShortPath(const std::string& path) override;
  void ShowProgress(const std::string& text) override;
  void RunAndWait(const std::string& program, const std::string& arguments) override;
  std::unique_ptr<RandomAccessFile> OpenForReading(const std::string& path) override;
  std::unique_ptr<LoadedLibrary> LoadModule(const std::string& path) override;
  const LeadBytes& PathLeadBytes() override;
};

// SelfRegister on the running system.
void SelfRegister(const std::string& progressText, const std::string& path, bool registerRequest);

}  // namespace dellwyn
