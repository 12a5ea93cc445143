// What a journaled run records of its host (see journaling_machines.h): the log cut back to
// the earlier installations.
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
