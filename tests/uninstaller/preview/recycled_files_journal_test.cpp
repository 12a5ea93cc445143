// Where the files of an installed tree that no record names went, as the action log of a
// real uninstall and the preview of one both say it, over the same fake machines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collected_journal.h"
#include "engine/run/core/journaling_machines.h"
#include "preview_world.h"
#include "test_run_settings.h"
#include "engine/run/core/uninstall_driver.h"
#include "../engine/run/uninstall_fixture.h"

namespace dellwyn::testing {
namespace {

// The log path is added as a file by LayOut, so the run finds the log where it expects it.
constexpr char kLogPath[] = "C:\\APP\\INSTALL.LOG";

// A tree the installation made as a whole, holding its program, a person's notes, and a
// person's diary in a folder whose files the Recycle Bin does not take.
void LayOut(FakeMachines& m, InstallLog& log) {
  // Only PROG.EXE is named; NOTES.TXT and DIARY.TXT lie in the logged tree without a record.
  log.installCount = 1;
  log.files = {NewFile("C:\\APP\\TREE\\PROG.EXE", 1)};
  log.dirs = {MadeDirectory("C:\\APP\\TREE\\", 1, 1)};
  for (const char* dir : {"C:\\WINDOWS", "C:\\APP", "C:\\APP\\TREE", "C:\\APP\\TREE\\KEEP"}) m.files.AddDirectory(dir);
  for (const char* file : {kLogPath, "C:\\APP\\TREE\\PROG.EXE", "C:\\APP\\TREE\\NOTES.TXT",
                           "C:\\APP\\TREE\\KEEP\\DIARY.TXT", "C:\\APP\\CANARY.TXT"}) {
    m.files.AddFile(file);
  }
  // Files under KEEP cannot be moved to the fake Recycle Bin, so DIARY.TXT must be kept.
  m.files.unrecyclable = {"C:\\APP\\TREE\\KEEP"};
}

// JournalingMachines wraps the machines and writes one line per action into `journal`; the lambda
// supplies the reason text the journal uses.
std::vector<std::string> Journal(UninstallMachines& machines, const InstallLog& log) {
  CollectedJournal journal;
  JournalingMachines journaling(machines, nullptr, journal, [] { return std::string("the fake's reason"); });
  RunUninstall(log, kLogPath, journaling.Machines(),
               UncancelledRun(RunChoices{UninstallMethod::kAutomatic, false, true}, NtFacts(false)));
  return journal.lines;
}

// Each line reads step | action | path | outcome.
const std::vector<std::string> kExpected = {
    "remove files | delete file | C:\\APP\\TREE\\PROG.EXE | done",
    "remove directories | recycle file | C:\\APP\\TREE\\KEEP\\DIARY.TXT | kept: could not be recycled",
    "remove directories | recycle file | C:\\APP\\TREE\\NOTES.TXT | moved to the Recycle Bin",
};

// Keeps the lines that contain `part` anywhere, in their original order.
std::vector<std::string> LinesAbout(const std::vector<std::string>& lines, const std::string& part) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}

TEST(RecycledFilesJournalTest, TheActionLogSaysWhereEachUnnamedFileWent) {
  InstallLog log;
  FakeMachines real;
  LayOut(real, log);
  UninstallMachines machines = real.Machines();
  const std::vector<std::string> lines = Journal(machines, log);
  // Each expected line must appear somewhere in the journal; their order is not checked.
  for (const std::string& line : kExpected) EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), line)) << line;
  // Only NOTES.TXT reached the Recycle Bin.
  EXPECT_EQ(real.files.recycleBin, (std::vector<std::string>{"C:\\APP\\TREE\\NOTES.TXT"}));
  EXPECT_TRUE(real.files.HasFile("C:\\APP\\TREE\\KEEP\\DIARY.TXT"));
  EXPECT_TRUE(real.files.HasDirectory("C:\\APP\\TREE\\KEEP"));
  // TREE remains because KEEP and its diary are still inside it.
  EXPECT_TRUE(real.files.HasDirectory("C:\\APP\\TREE"));
  EXPECT_TRUE(real.files.HasFile("C:\\APP\\CANARY.TXT"));
}

TEST(RecycledFilesJournalTest, ThePreviewSaysTheSameAndMovesNothing) {
  InstallLog realLog;
  FakeMachines real;
  LayOut(real, realLog);
  UninstallMachines realMachines = real.Machines();
  const std::vector<std::string> realLines = Journal(realMachines, realLog);

  InstallLog log;
  PreviewWorld world;
  LayOut(world, log);
  UninstallMachines machines = world.preview.Machines();
  const std::vector<std::string> lines = Journal(machines, log);
  for (const std::string& line : kExpected) EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), line)) << line;
  // The preview's recycle lines match the real run's exactly, in the same order.
  EXPECT_EQ(LinesAbout(lines, "recycle file"), LinesAbout(realLines, "recycle file"));
  world.ExpectNothingChanged();
  // Nothing was moved: the fake Recycle Bin is empty and NOTES.TXT is still in place.
  EXPECT_TRUE(world.files.recycleBin.empty());
  EXPECT_TRUE(world.files.HasFile("C:\\APP\\TREE\\NOTES.TXT"));
}

}  // namespace
}  // namespace dellwyn::testing
