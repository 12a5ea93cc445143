// The host of a journaled run: every call passes on to the host it wraps; cutting the log
// back is written into the run's journal with its outcome.
#pragma once

#include <cstdint>
#include <string>

#include "journal_recorder.h"
#include "uninstall_host.h"

namespace dellwyn {

class JournalingHost : public ForwardingUninstallHost {
 public:
  JournalingHost(UninstallHost& wrapped, JournalRecorder& recorder)
      : ForwardingUninstallHost(wrapped), recorder_(recorder) {}

  bool CutFile(const std::string& path, std::uint64_t size) override;

 private:
  JournalRecorder& recorder_;
};

}  // namespace dellwyn
