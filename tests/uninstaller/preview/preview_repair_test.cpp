// The real repair over the preview's machines: the fake machines stay as they were, and
// the repair takes the same decisions as a real repair over a copy of them: the same files
// found changed, the same lists handed to the same installation programs, the same values
// written again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/repair/repair_fixture.h"
#include "journaled_run.h"
#include "preview_world.h"
#include "test_run_settings.h"

namespace dellwyn::testing {
namespace {

constexpr char kChanged[] = "a changed file\r\n";

// Two installations from one installation program: one file as installed, two changed
// since, and a value to write again.
void LayOut(PreviewWorld& m, InstallLog& log) {
  log.title = "Demo";
  log.installCount = 2;
  log.sources = {std::nullopt, std::string(kSetupPath) + " | " + kSetupSignature,
                 std::string(kSetupPath) + " | " + kSetupSignature};
  m.repairMachine.programs[kSetupPath] = SetupSignature();
  m.files.AddDirectory("C:\\TEMP");
  log.files = {LoggedFile("C:\\APP\\GOOD.DLL", GoodStamp(), 1), LoggedFile("C:\\APP\\CHANGED.DLL", GoodStamp(), 1),
               LoggedFile("C:\\APP\\PATCHED.DLL", GoodStamp(), 2)};
  m.repairMachine.installed["C:\\APP\\GOOD.DLL"] = {{kLoggedDosDate, kLoggedDosTime, sizeof kContents - 1}, kContents,
                                                    true};
  for (const char* path : {"C:\\APP\\CHANGED.DLL", "C:\\APP\\PATCHED.DLL"}) {
    m.repairMachine.installed[path] = {{kLoggedDosDate, kLoggedDosTime, sizeof kChanged - 1}, kChanged, true};
  }
  RegValueItem created;
  created.root = kCurrentUser;
  created.key = "Software\\Demo\\Made";
  created.valueName = "Size";
  log.regValues = {created};
  RegLogEntry entry;
  entry.type = kRegDword;
  entry.item = 0;
  entry.valueText = "42";
  entry.valueLines = {"42"};
  log.regLog = {entry};
  m.registry.AddKey(kCurrentUser, "Software");
}

RunSettings Repair() { return UncancelledRun(RunChoices{UninstallMethod::kRepair, false, false}, NtFacts(false)); }

TEST(PreviewRepairTest, ThePreviewChangesNothingAndDecidesAsTheRealRepair) {
  InstallLog realLog;
  PreviewWorld real;
  LayOut(real, realLog);
  UninstallMachines realMachines = real.Machines();
  JournaledRun realJournal(realMachines, &real.repairMachine);
  RunRepair(realLog, realJournal.Machines(), realJournal.Repair(), Repair());

  InstallLog log;
  PreviewWorld world;
  LayOut(world, log);
  PreviewMachines& p = world.preview;
  UninstallMachines machines = p.Machines();
  JournaledRun preview(machines, &p.repair);
  RunRepair(log, preview.Machines(), preview.Repair(), Repair());

  world.ExpectNothingChanged();
  EXPECT_FALSE(world.files.HasFile("C:\\TEMP\\QRC1.TMP"));
  EXPECT_FALSE(world.registry.HasKey(kCurrentUser, "Software\\Demo\\Made"));

  // The list the real repair handed over, made, filled and deleted alike.
  ASSERT_TRUE(Contains(real.host.journal, std::string("run ") + kSetupPath + " | /X=\"C:\\TEMP\\QRC1.TMP\""));
  ASSERT_FALSE(realJournal.Lines().empty());
  EXPECT_EQ(preview.Lines(), realJournal.Lines());
  EXPECT_EQ(p.registry.ReadValue(kCurrentUser, "Software\\Demo\\Made", "Size"),
            real.registry.Value(kCurrentUser, "Software\\Demo\\Made", "Size"));
}

}  // namespace
}  // namespace dellwyn::testing
