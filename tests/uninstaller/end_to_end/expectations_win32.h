// What an end-to-end test expects after the uninstaller has run, item by item, and the check
// that reports every item that is wrong by name: what survived that should have gone, what
// went that should have stayed, what holds other data than expected, and every canary lost.
//
// Items the test does not name are expected as the layout left them, unless they lie in a
// directory or key that the test expects gone.
#pragma once

#include <string>
#include <vector>

#include "installation.h"
#include "items_win32.h"

namespace dellwyn::testing {

class Expectations {
 public:
  explicit Expectations(const Installation& installation) : installation_(installation) {}
  ~Expectations();
  Expectations(const Expectations&) = delete;
  Expectations& operator=(const Expectations&) = delete;

  void Gone(const std::vector<Item>& items);
  void Unchanged(const std::vector<Item>& items);
  void Holds(const Item& item, const State& state);
  void Holds(const Item& item, const RegData& data) { Holds(item, data.stored); }
  void Holds(const Item& item, const std::string& text) { Holds(item, Text(text)); }

  // The call recorder at `recorder` was started exactly with these arguments, in this order
  // (each start's program part must name the recorder). Read once the run and every program
  // it started have ended (WatchedRun::ended), so a start missing now never comes.
  void Called(const std::string& recorder, const std::vector<std::string>& arguments);
  // The tests' program manager received exactly these commands; none may touch a canary item.
  void ProgramManagerReceived(const std::vector<std::string>& commands, const std::vector<std::string>& expected);

  // Checks everything and reports what is wrong, one failure per kind of fault, each listing
  // every item concerned.
  void Verify();

 private:
  struct Expected {
    Item item;
    std::optional<State> state;  // none: gone
  };
  void Check(const Expected& expected, bool canary);
  std::optional<State> ExpectedOf(const Item& item) const;

  const Installation& installation_;
  std::vector<Expected> named_;
  std::vector<std::string> survivors_;
  std::vector<std::string> lost_;
  std::vector<std::string> changed_;
  std::vector<std::string> canaries_;
  std::vector<std::string> calls_;
  bool verified_ = false;
};

// The command lines a call recorder has recorded so far, in order.
std::vector<std::string> RecordedCalls(const std::string& recorder);

}  // namespace dellwyn::testing
