// The fake machines with a preview over them: every preview machine looks at a fake, so
// a test can check both what the preview predicts and that the fakes were asked to change
// nothing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_preview_probes.h"
#include "fake_repair_machine.h"
#include "fake_machines.h"
#include "preview/run/core/preview_machines.h"

namespace dellwyn::testing {

struct PreviewWorld : FakeMachines {
  FakeRepairMachine repairMachine{files};
  FakeDeletionProbe probe{files};
  FakeRegistryLister lister{registry};
  PreviewMachines preview{LookedMachines{files, registry, ini, systemIni, selfRegistration, services, databaseEngine,
                                         dde, repairMachine, probe, lister, leadBytes, "C:\\TEMP",
                                         {"C:\\WINDOWS\\SYSTEM32"}}};

  // Lines of a fake's journal that begin with one of the words.
  static std::vector<std::string> LinesStartingWith(const std::vector<std::string>& journal,
                                                    const std::vector<std::string>& words) {
    std::vector<std::string> found;
    for (const std::string& line : journal) {
      for (const std::string& word : words) {
        if (line.compare(0, word.size() + 1, word + " ") == 0) found.push_back(line);
      }
    }
    return found;
  }

  // Every fake still as it was set up: none was asked for a change.
  void ExpectNothingChanged() const {
    EXPECT_EQ(files.changes, std::vector<std::string>());
    EXPECT_EQ(registry.changes, std::vector<std::string>());
    EXPECT_EQ(ini.writes, std::vector<std::string>());
    EXPECT_EQ(LinesStartingWith(systemIni.calls, {"write", "replace", "schedule", "remove"}),
              std::vector<std::string>());
    EXPECT_EQ(LinesStartingWith(selfRegistration.journal, {"cd", "run", "load", "call", "progress"}),
              std::vector<std::string>());
    EXPECT_EQ(LinesStartingWith(services.journal, {"stop", "delete"}), std::vector<std::string>());
    EXPECT_EQ(LinesStartingWith(databaseEngine.journal, {"write", "delete"}), std::vector<std::string>());
    EXPECT_EQ(dde.commands, std::vector<std::string>());
    EXPECT_EQ(LinesStartingWith(repairMachine.journal, {"list", "prompt", "shortcut"}), std::vector<std::string>());
    EXPECT_EQ(host.journal, std::vector<std::string>());
  }
};

}  // namespace dellwyn::testing
