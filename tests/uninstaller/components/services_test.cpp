// Service removal over a made-up service manager: what is asked, in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_component_machines.h"
#include "services.h"

namespace dellwyn {
namespace {

TEST(RemoveService, StopsThenDeletesThenClosesEverything) {
  struct Case {
    const char* name;
    bool managerOpens;
    std::set<std::string> services;
    std::vector<std::string> journal;
  };
  // The "not installed" case shows that a failed open skips stop, delete and close. When the
  // manager does not open, only "connect" is journaled, with no "disconnect".
  const Case cases[] = {
      {"installed", true, {"Sign Spooler", "Other"},
       {"connect", "open Sign Spooler", "stop Sign Spooler", "delete Sign Spooler", "close Sign Spooler",
        "disconnect"}},
      {"not installed", true, {"Other"}, {"connect", "open Sign Spooler", "disconnect"}},
      {"no service manager", false, {"Sign Spooler"}, {"connect"}},
  };
  for (const Case& c : cases) {
    // A fresh fake for each case, so no journal entries carry over between cases.
    FakeServiceMachine machine;
    machine.managerOpens = c.managerOpens;
    machine.services = c.services;
    RemoveService(machine, "Sign Spooler");
    EXPECT_EQ(c.journal, machine.journal) << c.name;
  }
}

}  // namespace
}  // namespace dellwyn
