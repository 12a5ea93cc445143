// What the engine's operations on the system show of their progress on the page that shows
// the run. They show a line of their own (the component being registered), and before they
// wait for something outside the program (a program they run, a service that stops, the
// program manager) the page shows the latest line it held back, so that it names what is
// being waited for and not a line from before.
#pragma once

#include <string>

namespace dellwyn {

class ProgressView {
 public:
  virtual ~ProgressView() = default;
  // Shows a progress line whose path line is shortened to the page's width.
  virtual void ShowFittedLine(const std::string& text) = 0;
  // Shows the latest line the page held back, now.
  virtual void ShowHeldBackLine() = 0;
};

// No page at all: previews, tools, and operations run where nobody watches.
class NoProgressView : public ProgressView {
 public:
  void ShowFittedLine(const std::string&) override {}
  void ShowHeldBackLine() override {}
};

}  // namespace dellwyn
