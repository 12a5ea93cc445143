// What a journaled run records of its host (see journaling_machines.h): the log cut back to
// the earlier installations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/run/core/journal_recorder.h"
#include "engine/run/core/uninstall_host.h"

namespace dellwyn {

class JournalingHost : public ForwardingUninstallHost {
 public:
  JournalingHost(UninstallHost& wrapped, JournalRecorder& recorder)
      : ForwardingUninstallHost(wrapped), recorder_(recorder) {}

  bool CutFile(const std::string& path, std::uint64_t size) override;
  // No journal line: the progress page and the message loop are the program's own windows,
  // not the machine.
  bool ShowProgressPage(int headingMessage) override { return inner().ShowProgressPage(headingMessage); }
  void StartProgress(long total) override { inner().StartProgress(total); }
  void AdvanceProgress() override { inner().AdvanceProgress(); }
  void ShowProgressText(const std::optional<std::string>& text) override { inner().ShowProgressText(text); }
  void ShowFittedProgressText(const std::string& text) override { inner().ShowFittedProgressText(text); }
  void FlushProgress() override { inner().FlushProgress(); }
  void PumpMessages(unsigned milliseconds) override { inner().PumpMessages(milliseconds); }

 private:
  JournalRecorder& recorder_;
};

}  // namespace dellwyn
