// The wizard's page order, its page texts and its list rows, on logs fake here.
#include "wizard/windows/core/wizard_pages.h"

#include <gtest/gtest.h>

#include "text/message_ids.h"
#include "wizard/startup/core/run_state.h"

namespace dellwyn {
namespace {

constexpr StepDirection kForward = StepDirection::Forward;
constexpr StepDirection kBackward = StepDirection::Backward;

// One private file and nothing else, so a custom walk shows only page 1 between the ends.
InstallLog OnlyPrivateFiles() {
  InstallLog log;
  log.files.push_back({});
  log.files[0].path = "C:\\APP\\A.EXE";
  return log;
}

// Walks the wizard from one end to the other and returns the pages met, both ends included.
std::vector<int> PagesWalked(StepDirection direction, UninstallMethod method, const InstallLog& log) {
  const bool forward = direction == kForward;
  std::vector<int> pages{forward ? kMethodPage : kFinalPage};
  const int end = forward ? kFinalPage : kMethodPage;
  while (pages.back() != end && pages.size() <= 20) pages.push_back(StepPage(pages.back(), direction, method, log));
  return pages;
}

std::vector<int> PagesForward(UninstallMethod method, const InstallLog& log) { return PagesWalked(kForward, method, log); }
std::vector<int> PagesBackward(UninstallMethod method, const InstallLog& log) { return PagesWalked(kBackward, method, log); }

// The walks show kMethodPage as 0 and kFinalPage as 11; page 1 is the private files list.
TEST(StepPage, CustomWithOnlyPrivateFiles) {
  const InstallLog log = OnlyPrivateFiles();
  EXPECT_EQ((std::vector<int>{0, 1, 11}), PagesForward(UninstallMethod::kCustom, log));
  EXPECT_EQ((std::vector<int>{11, 1, 0}), PagesBackward(UninstallMethod::kCustom, log));
}

// A log with every list empty gives custom no page to show between the ends.
TEST(StepPage, CustomWithEveryListEmptyGoesStraightToTheEnd) {
  const InstallLog log;
  EXPECT_EQ((std::vector<int>{0, 11}), PagesForward(UninstallMethod::kCustom, log));
  EXPECT_EQ((std::vector<int>{11, 0}), PagesBackward(UninstallMethod::kCustom, log));
}

// Pages with no rows are skipped: the directory gives page 3 and the registry tree page 7.
// anyBackup is set, yet page 12, the rollback question, never appears.
TEST(StepPage, CustomShowsEveryPageWithRowsInOrderAndNeverTheRollbackQuestion) {
  InstallLog log = OnlyPrivateFiles();
  log.anyBackup = true;
  log.dirs.push_back({});
  log.regTrees.push_back({});
  EXPECT_EQ((std::vector<int>{0, 1, 3, 7, 11}), PagesForward(UninstallMethod::kCustom, log));
  EXPECT_EQ((std::vector<int>{11, 7, 3, 1, 0}), PagesBackward(UninstallMethod::kCustom, log));
}

// Any one of the name, a program to run or a service brings page 10 on its own.
TEST(StepPage, TheSubSystemPageCountsSubSystemProgramsAndServices) {
  for (int kind = 0; kind < 3; ++kind) {
    InstallLog log;
    if (kind == 0) log.subsystemName = "BDE";
    if (kind == 1) log.executes.push_back({});
    if (kind == 2) log.services.push_back({});
    EXPECT_EQ((std::vector<int>{0, 10, 11}), PagesForward(UninstallMethod::kCustom, log)) << kind;
  }
}

// Page 12 comes between the ends, in both directions, only when anyBackup is set.
TEST(StepPage, AutomaticAsksAboutRollbackOnlyWhenTheLogHasBackups) {
  InstallLog log = OnlyPrivateFiles();
  EXPECT_EQ((std::vector<int>{0, 11}), PagesForward(UninstallMethod::kAutomatic, log));
  EXPECT_EQ((std::vector<int>{11, 0}), PagesBackward(UninstallMethod::kAutomatic, log));
  log.anyBackup = true;
  EXPECT_EQ((std::vector<int>{0, 12, 11}), PagesForward(UninstallMethod::kAutomatic, log));
  EXPECT_EQ((std::vector<int>{11, 12, 0}), PagesBackward(UninstallMethod::kAutomatic, log));
}

TEST(StepPage, RepairNeverShowsListsOrTheRollbackQuestion) {
  InstallLog log = OnlyPrivateFiles();
  log.anyBackup = true;
  EXPECT_EQ((std::vector<int>{0, 11}), PagesForward(UninstallMethod::kRepair, log));
  EXPECT_EQ((std::vector<int>{11, 0}), PagesBackward(UninstallMethod::kRepair, log));
}

// Forward from the final page and backward from the first each return the same page, for every
// method.
TEST(StepPage, TheEndsStayWhereTheyAre) {
  const InstallLog log = OnlyPrivateFiles();
  for (const UninstallMethod method : {UninstallMethod::kAutomatic, UninstallMethod::kCustom, UninstallMethod::kRepair}) {
    EXPECT_EQ(kFinalPage, StepPage(kFinalPage, kForward, method, log)) << NameOf(method);
    EXPECT_EQ(kMethodPage, StepPage(kMethodPage, kBackward, method, log)) << NameOf(method);
  }
}

// The final page's texts follow the method; a list page such as 7 has no second text, given as 0.
TEST(PageTexts, FinalPageFollowsTheMethod) {
  const PageTexts uninstall = TextsOfPage(kFinalPage, UninstallMethod::kAutomatic);
  EXPECT_EQ(kPerformUninstallTitle, uninstall.title);
  EXPECT_EQ(kReadyToUninstallText, uninstall.text);
  EXPECT_EQ(kFinishUninstallText, uninstall.secondText);
  const PageTexts repair = TextsOfPage(kFinalPage, UninstallMethod::kRepair);
  EXPECT_EQ(kPerformRepairTitle, repair.title);
  EXPECT_EQ(kReadyToRepairText, repair.text);
  EXPECT_EQ(kFinishRepairText, repair.secondText);
  EXPECT_EQ(kRegistryTreesTitle, TextsOfPage(7, UninstallMethod::kCustom).title);
  EXPECT_EQ(0, TextsOfPage(7, UninstallMethod::kCustom).secondText);
}

// RowsOfPage takes a log that may change, since each row's choice points into it, so the log is
// not const.
std::vector<std::string> RowTexts(int page, InstallLog& log) {
  std::vector<std::string> texts;
  for (const PageRow& row : RowsOfPage(page, log)) texts.push_back(row.text);
  return texts;
}

// Traced rows: "C:\APP\DATA\" loses its trailing backslash while the wildcard path stays whole.
// The INI entry shows as "F: [S] A=1", its fifth field unshown. A value with no name shows only
// its key. A changed value shows only its first line of data, 300 d's are cut to 255, and no data
// gives "key=". An icon shows its second field. On page 10 a program shows its description, or its
// command when that is empty.
TEST(PageRows, TextsOfEveryKind) {
  InstallLog log;
  log.dirs.push_back({"C:\\APP\\DATA\\"});
  log.dirs.push_back({"C:\\APP\\HELP\\*.HLP"});
  log.iniEntries.push_back({"F", "S", "A", "1", "2"});
  log.regValues.push_back({"Software\\Demo", "", "2", 2});
  log.regValues.push_back({"Software\\Demo", "Path", "2", 2});
  RegOldValueItem changed;
  changed.key = "Software\\Old";
  changed.valueName = "Mode";
  changed.originalData = {"fast", "second line"};
  log.regOldValues.push_back(changed);
  changed.valueName = "";
  changed.originalData = {std::string(300, 'd')};
  log.regOldValues.push_back(changed);
  changed.originalData.clear();
  log.regOldValues.push_back(changed);
  log.subsystemName = "BDE";
  log.executes.push_back({"C:\\APP\\CLEAN.EXE /quiet", "Clean up"});
  log.executes.push_back({"C:\\APP\\OTHER.EXE", ""});
  log.services.push_back({"DemoService"});
  log.icons.push_back({"Demo", "Demo Writer", "C:\\APP\\DW.EXE"});

  EXPECT_EQ((std::vector<std::string>{"C:\\APP\\DATA", "C:\\APP\\HELP\\*.HLP"}), RowTexts(3, log));
  EXPECT_EQ((std::vector<std::string>{"F: [S] A=1"}), RowTexts(5, log));
  EXPECT_EQ((std::vector<std::string>{"Software\\Demo", "Software\\Demo Value Name: Path"}), RowTexts(6, log));
  EXPECT_EQ((std::vector<std::string>{"Software\\Old Value Name: Mode=fast", "Software\\Old=" + std::string(255, 'd'),
                                      "Software\\Old="}),
            RowTexts(8, log));
  EXPECT_EQ((std::vector<std::string>{"Demo Writer"}), RowTexts(9, log));
  EXPECT_EQ((std::vector<std::string>{"BDE", "Clean up", "C:\\APP\\OTHER.EXE", "DemoService"}), RowTexts(10, log));
  EXPECT_TRUE(RowTexts(kFinalPage, log).empty());
}

// Rows hold pointers to the log's own flags: writing through rows 0 and 2 sets the sub-system and
// the service, and the program left alone stays unselected.
TEST(PageRows, ChoicesAreTheRecordsOwnFlags) {
  InstallLog log;
  log.subsystemName = "BDE";
  log.executes.push_back({"A.EXE", ""});
  log.services.push_back({"Svc"});
  log.systemFiles.push_back({});
  log.systemFiles[0].selected = true;  // marked "Non-System File:"

  const std::vector<PageRow> system = RowsOfPage(2, log);
  ASSERT_EQ(1u, system.size());
  EXPECT_TRUE(*system[0].choice);

  const std::vector<PageRow> rows = RowsOfPage(10, log);
  ASSERT_EQ(3u, rows.size());
  *rows[0].choice = true;
  *rows[2].choice = true;
  EXPECT_TRUE(log.subsystemSelected);
  EXPECT_FALSE(log.executes[0].selected);
  EXPECT_TRUE(log.services[0].selected);
}

}  // namespace
}  // namespace dellwyn
