// The real wizard under Wine: its pages, rows and choices as a user goes through them.
#include <gtest/gtest.h>

#include "../../support/dialog_watcher.h"
#include "text/message_ids.h"
#include "wizard/resources/resource_ids.h"
#include "wizard_fixture.h"

namespace dellwyn {
namespace {

using WizardPagesTest = WizardWindowTest;

// What a list page must show on arrival: its number, title, row texts and which rows are selected.
struct ListPage {
  int page;
  const char* title;
  std::vector<std::string> rows;
  std::vector<bool> selected;
};

// The second choice is custom, and each Next walks pages 1 to 10 because the log fills every list.
// The system files page opens with its marked file selected. Finished turns true only once Finish
// is pressed on the final page.
TEST_F(WizardPagesTest, CustomGoesThroughEveryListPageWithItsRows) {
  InstallLog log = LogWithEveryKind();
  Open(log);
  EXPECT_EQ("Select Uninstall Method", Text(DW_WIZARD_PAGE_TITLE));
  EXPECT_EQ(0u, Text(DW_WIZARD_PAGE_TEXT).find("Welcome to the Demo Writer uninstall program."));
  EXPECT_TRUE(Shown(DW_WIZARD_REPAIR_CHOICE));
  EXPECT_EQ("&Repair", Text(DW_WIZARD_REPAIR_CHOICE));
  EXPECT_TRUE(Checked(DW_WIZARD_FIRST_CHOICE));  // no method chosen yet: automatic
  EXPECT_FALSE(Enabled(DW_WIZARD_BACK));
  EXPECT_FALSE(Shown(DW_WIZARD_LIST));
  EXPECT_EQ("&Next >", Text(DW_WIZARD_NEXT));
  // This control has no id, so it is found by the start of its text.
  EXPECT_EQ("Marlet Installation Wizard\xAE", TextStartingWith("Marlet"));

  Choose(DW_WIZARD_SECOND_CHOICE);
  const std::vector<ListPage> pages = {
      {1, "Select Private Files to Remove",
       {"C:\\Program Files\\Demo Writer\\DW.EXE", "C:\\Program Files\\Demo Writer\\DW.HLP"}, {false, false}},
      {2, "Select System Files to Remove",
       {"C:\\WINDOWS\\SYSTEM32\\DWSHARED.DLL", "C:\\WINDOWS\\SYSTEM32\\DWPRIVATE.DLL"}, {false, true}},
      {3, "Select Directories to Remove", {"C:\\Program Files\\Demo Writer\\Samples"}, {false}},
      {4, "Select INI Files to Remove", {"C:\\WINDOWS\\DW.INI"}, {false}},
      {5, "Select INI Items to Edit", {"F: [S] A=1"}, {false}},
      {6, "Select Registry Keys to Remove", {"Software\\Demo Writer", "Software\\Demo Writer Value Name: Path"},
       {false, false}},
      {7, "Select Registry Trees to Remove", {"Software\\Demo Writer\\Recent"}, {false}},
      {8, "Select Registry Keys to Edit", {"Software\\Classes\\.txt Value Name: Content Type=text/plain"}, {false}},
      {9, "Select Icons to Remove", {"Demo Writer Help"}, {false}},
      {10, "Select Sub-Systems to Remove", {"BDE", "Clean up", "DemoWriterSpooler"}, {false, false, false}},
  };
  for (const ListPage& expected : pages) {
    Press(DW_WIZARD_NEXT);
    // ASSERT_EQ ends the test at the first wrong page, since every check after it would read the
    // wrong page.
    ASSERT_EQ(expected.page, wizard_->Page());
    EXPECT_EQ(expected.title, Text(DW_WIZARD_PAGE_TITLE)) << expected.page;
    EXPECT_EQ(expected.rows, Rows()) << expected.page;
    EXPECT_EQ(expected.selected, Selected()) << expected.page;
    EXPECT_TRUE(Shown(DW_WIZARD_LIST) && Shown(DW_WIZARD_SELECT_ALL) && Shown(DW_WIZARD_SELECT_NONE) && Enabled(DW_WIZARD_BACK)) << expected.page;
    EXPECT_FALSE(Shown(DW_WIZARD_FIRST_CHOICE) || Shown(DW_WIZARD_SECOND_CHOICE) || Shown(DW_WIZARD_REPAIR_CHOICE) || Shown(DW_WIZARD_SECOND_TEXT)) << expected.page;
  }
  Press(DW_WIZARD_NEXT);
  EXPECT_EQ(kFinalPage, wizard_->Page());
  EXPECT_EQ("Perform Uninstall", Text(DW_WIZARD_PAGE_TITLE));
  EXPECT_EQ("You are now ready to uninstall the Demo Writer from your system.", Text(DW_WIZARD_PAGE_TEXT));
  EXPECT_EQ("&Finish", Text(DW_WIZARD_NEXT));
  EXPECT_TRUE(Enabled(DW_WIZARD_BACK));
  EXPECT_FALSE(Shown(DW_WIZARD_LIST));
  EXPECT_FALSE(wizard_->Finished());
  Press(DW_WIZARD_NEXT);
  EXPECT_TRUE(wizard_->Finished());
}

// A page's selections are written to the log when it is left, by Back as well as by Next, and
// shown again on return.
TEST_F(WizardPagesTest, ChoicesSurviveGoingBackAndForth) {
  InstallLog log = LogWithEveryKind();
  Open(log);
  Choose(DW_WIZARD_SECOND_CHOICE);
  Press(DW_WIZARD_NEXT);
  SelectRow(1, true);
  Press(DW_WIZARD_NEXT);  // to the system files, where the marked file is already selected
  SelectRow(0, true);
  SelectRow(1, false);
  Press(DW_WIZARD_BACK);
  EXPECT_EQ(1, wizard_->Page());
  EXPECT_EQ((std::vector<bool>{false, true}), Selected());
  Press(DW_WIZARD_NEXT);
  EXPECT_EQ((std::vector<bool>{true, false}), Selected());
  // After Next leaves page 2, its choices are in the log: the marked file now unselected, the
  // other selected.
  EXPECT_TRUE(log.files[1].selected);
  EXPECT_TRUE(log.systemFiles[0].selected);
  EXPECT_FALSE(log.systemFiles[1].selected);

  // Back on the first page, the method chosen is still checked.
  Press(DW_WIZARD_BACK);
  Press(DW_WIZARD_BACK);
  EXPECT_EQ(kMethodPage, wizard_->Page());
  EXPECT_TRUE(Checked(DW_WIZARD_SECOND_CHOICE));
  EXPECT_FALSE(Checked(DW_WIZARD_FIRST_CHOICE));
}

// Six presses of Next from the first page land on page 6, the registry keys; the last Next writes
// both selections to the log.
TEST_F(WizardPagesTest, SelectAllAndSelectNoneTakeEveryRow) {
  InstallLog log = LogWithEveryKind();
  Open(log);
  Choose(DW_WIZARD_SECOND_CHOICE);
  Press(DW_WIZARD_NEXT);
  Press(DW_WIZARD_NEXT);
  Press(DW_WIZARD_NEXT);
  Press(DW_WIZARD_NEXT);
  Press(DW_WIZARD_NEXT);
  Press(DW_WIZARD_NEXT);  // registry keys: two rows
  Press(DW_WIZARD_SELECT_ALL);
  EXPECT_EQ((std::vector<bool>{true, true}), Selected());
  Press(DW_WIZARD_SELECT_NONE);
  EXPECT_EQ((std::vector<bool>{false, false}), Selected());
  Press(DW_WIZARD_SELECT_ALL);
  Press(DW_WIZARD_NEXT);
  EXPECT_TRUE(log.regValues[0].selected && log.regValues[1].selected);
}

// With no method chosen, Next takes automatic; backups in the log bring the rollback page, with No
// checked at first. Yes is stored on Next and still checked after coming back.
TEST_F(WizardPagesTest, AutomaticAsksAboutTheRollbackOfALogWithBackups) {
  InstallLog log = LogWithEveryKind();
  Open(log);
  Press(DW_WIZARD_NEXT);
  EXPECT_EQ(UninstallMethod::kAutomatic, run_.state.choices.method);
  ASSERT_EQ(kRollbackPage, wizard_->Page());
  EXPECT_EQ("Perform Rollback", Text(DW_WIZARD_PAGE_TITLE));
  EXPECT_EQ("&Yes", Text(DW_WIZARD_FIRST_CHOICE));
  EXPECT_EQ("&No", Text(DW_WIZARD_SECOND_CHOICE));
  EXPECT_TRUE(Checked(DW_WIZARD_SECOND_CHOICE));
  EXPECT_FALSE(Shown(DW_WIZARD_REPAIR_CHOICE));
  EXPECT_TRUE(Enabled(DW_WIZARD_BACK));
  Choose(DW_WIZARD_FIRST_CHOICE);
  Press(DW_WIZARD_NEXT);
  EXPECT_TRUE(run_.state.choices.rollback);
  EXPECT_EQ(kFinalPage, wizard_->Page());
  Press(DW_WIZARD_BACK);
  EXPECT_EQ(kRollbackPage, wizard_->Page());
  EXPECT_TRUE(Checked(DW_WIZARD_FIRST_CHOICE));
  Press(DW_WIZARD_BACK);
  EXPECT_EQ(kMethodPage, wizard_->Page());

  // The page steps read the log as it stands, so clearing anyBackup skips the rollback page
  // without reopening the wizard.
  log.anyBackup = false;
  Press(DW_WIZARD_NEXT);
  EXPECT_EQ(kFinalPage, wizard_->Page());
}

// reset destroys the first wizard and its window before the same log is opened again.
TEST_F(WizardPagesTest, RepairIsOfferedOnlyWhenTheLogAllowsIt) {
  InstallLog log = LogWithEveryKind();
  log.repairPossible = false;
  Open(log);
  EXPECT_FALSE(Shown(DW_WIZARD_REPAIR_CHOICE));
  wizard_.reset();

  log.repairPossible = true;
  Open(log);
  Choose(DW_WIZARD_REPAIR_CHOICE);
  Press(DW_WIZARD_NEXT);
  EXPECT_EQ(UninstallMethod::kRepair, run_.state.choices.method);
  EXPECT_EQ(kFinalPage, wizard_->Page());
  EXPECT_EQ("Perform Repair", Text(DW_WIZARD_PAGE_TITLE));
  EXPECT_EQ("You are now ready to repair the Demo Writer.", Text(DW_WIZARD_PAGE_TEXT));
}

// An automatic run opens straight on the final page, where only Cancel is left to press.
TEST_F(WizardPagesTest, AnAutomaticRunShowsTheFinalPageWithoutFinishOrBack) {
  InstallLog log = LogWithEveryKind();
  run_.state.switches.automaticRun = true;
  run_.state.choices.method = UninstallMethod::kAutomatic;
  Open(log, kFinalPage);
  EXPECT_EQ("Perform Uninstall", Text(DW_WIZARD_PAGE_TITLE));
  EXPECT_FALSE(Shown(DW_WIZARD_NEXT));
  EXPECT_FALSE(Shown(DW_WIZARD_BACK));
  EXPECT_TRUE(Shown(DW_WIZARD_CANCEL));
}

// With confirmOnly, Back stays visible but cannot be pressed, so Finish or Cancel are the only
// ways on.
TEST_F(WizardPagesTest, ConfirmOnlyKeepsTheUserOnTheFinalPage) {
  InstallLog log = LogWithEveryKind();
  run_.state.switches.confirmOnly = true;
  run_.state.choices.method = UninstallMethod::kAutomatic;
  Open(log, kFinalPage);
  EXPECT_TRUE(Shown(DW_WIZARD_NEXT));
  EXPECT_EQ("&Finish", Text(DW_WIZARD_NEXT));
  EXPECT_TRUE(Shown(DW_WIZARD_BACK));
  EXPECT_FALSE(Enabled(DW_WIZARD_BACK));
}

// The first Cancel is answered No: one box is seen holding the question from resources_, and the
// window stays with no cancel asked. The second, answered Yes, sets CancelRequested and hides the
// window. Each watcher's scope ends before its results are checked.
TEST_F(WizardPagesTest, CancelAsksFirstAndOnlyYesCancels) {
  InstallLog log = LogWithEveryKind();
  Open(log);
  {
    testing_support::DialogWatcher watcher("&No", 0, "Uninstall", "want to cancel the uninstall");
    Press(DW_WIZARD_CANCEL);
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ((std::vector<std::string>{"Are you sure you want to cancel the uninstall?"}), watcher.Seen()[0].texts);
  }
  EXPECT_FALSE(run_.state.results.CancelRequested);
  EXPECT_TRUE(IsWindowVisible(window_));
  {
    testing_support::DialogWatcher watcher("&Yes", 0, "Uninstall", "want to cancel the uninstall");
    Press(DW_WIZARD_CANCEL);
  }
  EXPECT_TRUE(run_.state.results.CancelRequested);
  EXPECT_FALSE(IsWindowVisible(window_));
}

}  // namespace
}  // namespace dellwyn
