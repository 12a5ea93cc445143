// The real wizard under Wine: its pages, rows and choices as a user goes through them.
#include <gtest/gtest.h>

#include "../../support/dialog_watcher.h"
#include "message_ids.h"
#include "wizard_fixture.h"

namespace dellwyn {
namespace {

using WizardPagesTest = WizardWindowTest;

struct ListPage {
  int page;
  const char* title;
  std::vector<std::string> rows;
  std::vector<bool> selected;
};

TEST_F(WizardPagesTest, CustomGoesThroughEveryListPageWithItsRows) {
  InstallLog log = LogWithEveryKind();
  Open(log);
  EXPECT_EQ("Select Uninstall Method", Text(1011));
  EXPECT_EQ(0u, Text(1002).find("Welcome to the Demo Writer uninstall program."));
  EXPECT_TRUE(Shown(1009));
  EXPECT_EQ("&Repair", Text(1009));
  EXPECT_TRUE(Checked(1000));  // no method chosen yet: automatic
  EXPECT_FALSE(Enabled(5));
  EXPECT_FALSE(Shown(1003));
  EXPECT_EQ("&Next >", Text(1));
  EXPECT_EQ("Marlet Installation Wizard\xAE", TextStartingWith("Marlet"));

  Choose(1001);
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
    Press(1);
    ASSERT_EQ(expected.page, dellwyn::Run().WizardPage);
    EXPECT_EQ(expected.title, Text(1011)) << expected.page;
    EXPECT_EQ(expected.rows, Rows()) << expected.page;
    EXPECT_EQ(expected.selected, Selected()) << expected.page;
    EXPECT_TRUE(Shown(1003) && Shown(3) && Shown(4) && Enabled(5)) << expected.page;
    EXPECT_FALSE(Shown(1000) || Shown(1001) || Shown(1009) || Shown(1004)) << expected.page;
  }
  Press(1);
  EXPECT_EQ(kFinalPage, dellwyn::Run().WizardPage);
  EXPECT_EQ("Perform Uninstall", Text(1011));
  EXPECT_EQ("You are now ready to uninstall the Demo Writer from your system.", Text(1002));
  EXPECT_EQ("&Finish", Text(1));
  EXPECT_TRUE(Enabled(5));
  EXPECT_FALSE(Shown(1003));
  EXPECT_FALSE(dellwyn::Run().WizardDone);
  Press(1);
  EXPECT_TRUE(dellwyn::Run().WizardDone);
}

TEST_F(WizardPagesTest, ChoicesSurviveGoingBackAndForth) {
  InstallLog log = LogWithEveryKind();
  Open(log);
  Choose(1001);
  Press(1);
  SelectRow(1, true);
  Press(1);  // to the system files, where the marked file is already selected
  SelectRow(0, true);
  SelectRow(1, false);
  Press(5);
  EXPECT_EQ(1, dellwyn::Run().WizardPage);
  EXPECT_EQ((std::vector<bool>{false, true}), Selected());
  Press(1);
  EXPECT_EQ((std::vector<bool>{true, false}), Selected());
  EXPECT_TRUE(log.files[1].selected);
  EXPECT_TRUE(log.systemFiles[0].selected);
  EXPECT_FALSE(log.systemFiles[1].selected);

  // Back on the first page, the method chosen is still checked.
  Press(5);
  Press(5);
  EXPECT_EQ(kMethodPage, dellwyn::Run().WizardPage);
  EXPECT_TRUE(Checked(1001));
  EXPECT_FALSE(Checked(1000));
}

TEST_F(WizardPagesTest, SelectAllAndSelectNoneTakeEveryRow) {
  InstallLog log = LogWithEveryKind();
  Open(log);
  Choose(1001);
  Press(1);
  Press(1);
  Press(1);
  Press(1);
  Press(1);
  Press(1);  // registry keys: two rows
  Press(3);
  EXPECT_EQ((std::vector<bool>{true, true}), Selected());
  Press(4);
  EXPECT_EQ((std::vector<bool>{false, false}), Selected());
  Press(3);
  Press(1);
  EXPECT_TRUE(log.regValues[0].selected && log.regValues[1].selected);
}

TEST_F(WizardPagesTest, AutomaticAsksAboutTheRollbackOfALogWithBackups) {
  InstallLog log = LogWithEveryKind();
  Open(log);
  Press(1);
  EXPECT_EQ(kMethodAutomatic, dellwyn::Run().RemovalMethod);
  ASSERT_EQ(kRollbackPage, dellwyn::Run().WizardPage);
  EXPECT_EQ("Perform Rollback", Text(1011));
  EXPECT_EQ("&Yes", Text(1000));
  EXPECT_EQ("&No", Text(1001));
  EXPECT_TRUE(Checked(1001));
  EXPECT_FALSE(Shown(1009));
  EXPECT_TRUE(Enabled(5));
  Choose(1000);
  Press(1);
  EXPECT_TRUE(dellwyn::Run().RollbackRequested);
  EXPECT_EQ(kFinalPage, dellwyn::Run().WizardPage);
  Press(5);
  EXPECT_EQ(kRollbackPage, dellwyn::Run().WizardPage);
  EXPECT_TRUE(Checked(1000));
  Press(5);
  EXPECT_EQ(kMethodPage, dellwyn::Run().WizardPage);

  log.anyBackup = false;
  Press(1);
  EXPECT_EQ(kFinalPage, dellwyn::Run().WizardPage);
}

TEST_F(WizardPagesTest, RepairIsOfferedOnlyWhenTheLogAllowsIt) {
  InstallLog log = LogWithEveryKind();
  log.repairPossible = false;
  Open(log);
  EXPECT_FALSE(Shown(1009));
  wizard_.reset();

  log.repairPossible = true;
  Open(log);
  Choose(1009);
  Press(1);
  EXPECT_EQ(kMethodRepair, dellwyn::Run().RemovalMethod);
  EXPECT_EQ(kFinalPage, dellwyn::Run().WizardPage);
  EXPECT_EQ("Perform Repair", Text(1011));
  EXPECT_EQ("You are now ready to repair the Demo Writer.", Text(1002));
}

TEST_F(WizardPagesTest, AnAutomaticRunShowsTheFinalPageWithoutFinishOrBack) {
  InstallLog log = LogWithEveryKind();
  dellwyn::Run().AutomaticRun = true;
  dellwyn::Run().RemovalMethod = kMethodAutomatic;
  dellwyn::Run().WizardPage = kFinalPage;
  Open(log);
  EXPECT_EQ("Perform Uninstall", Text(1011));
  EXPECT_FALSE(Shown(1));
  EXPECT_FALSE(Shown(5));
  EXPECT_TRUE(Shown(2));
}

TEST_F(WizardPagesTest, ConfirmOnlyKeepsTheUserOnTheFinalPage) {
  InstallLog log = LogWithEveryKind();
  dellwyn::Run().ConfirmOnly = true;
  dellwyn::Run().RemovalMethod = kMethodAutomatic;
  dellwyn::Run().WizardPage = kFinalPage;
  Open(log);
  EXPECT_TRUE(Shown(1));
  EXPECT_EQ("&Finish", Text(1));
  EXPECT_TRUE(Shown(5));
  EXPECT_FALSE(Enabled(5));
}

TEST_F(WizardPagesTest, CancelAsksFirstAndOnlyYesCancels) {
  InstallLog log = LogWithEveryKind();
  Open(log);
  {
    testing_support::DialogWatcher watcher("&No", 0, "Uninstall", "want to cancel the uninstall");
    Press(2);
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ((std::vector<std::string>{"Are you sure you want to cancel the uninstall?"}), watcher.Seen()[0].texts);
  }
  EXPECT_FALSE(dellwyn::Run().CancelRequested);
  EXPECT_TRUE(IsWindowVisible(window_));
  {
    testing_support::DialogWatcher watcher("&Yes", 0, "Uninstall", "want to cancel the uninstall");
    Press(2);
  }
  EXPECT_TRUE(dellwyn::Run().CancelRequested);
  EXPECT_FALSE(IsWindowVisible(window_));
}

}  // namespace
}  // namespace dellwyn
