#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "log/core/log_machine.h"

namespace dellwyn {

// The reader's surroundings without any window: what it would have shown is remembered.
class FakeReaderUi : public LogReaderUi {
 public:
  void ShowLoadingProgress(std::uint64_t position, std::uint64_t size) override {
    redrawnAt.push_back(position);
    loadingSize = size;
  }
  void SetMainCaption(const std::string& title) override { captions.push_back(title); }
  void ShowFailure(int textNumber, int captionNumber) override { failures.push_back({textNumber, captionNumber}); }
  void NoteDropped(const std::string& line, const std::string& reason) override { dropped.push_back({line, reason}); }

  std::vector<std::uint64_t> redrawnAt;              // loading positions, one per redraw
  std::uint64_t loadingSize = 0;                     // the size the latest redraw was told
  std::vector<std::string> captions;                 // main-window captions, in order
  std::vector<std::pair<int, int>> failures;         // message and caption numbers shown
  std::vector<std::pair<std::string, std::string>> dropped;  // records left out: line, reason
};

}  // namespace dellwyn
