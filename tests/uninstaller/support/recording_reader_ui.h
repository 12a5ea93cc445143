#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "log_machine.h"
#include "run_state.h"

namespace dellwyn {

// The reader's surroundings without any window: what it would have shown is remembered.
class RecordingReaderUi : public LogReaderUi {
 public:
  void RedrawLoadingBar() override { redrawnAt.push_back(Run().LoadingPosition); }
  void SetMainCaption(const std::string& title) override { captions.push_back(title); }
  void ShowFailure(int textNumber, int captionNumber) override { failures.push_back({textNumber, captionNumber}); }
  void NoteDropped(const std::string& line, const std::string& reason) override { dropped.push_back({line, reason}); }

  std::vector<std::uint64_t> redrawnAt;              // loading positions, one per redraw
  std::vector<std::string> captions;                 // main-window captions, in order
  std::vector<std::pair<int, int>> failures;         // message and caption numbers shown
  std::vector<std::pair<std::string, std::string>> dropped;  // records left out: line, reason
};

}  // namespace dellwyn
