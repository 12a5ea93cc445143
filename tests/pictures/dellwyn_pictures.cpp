// dellwyn_pictures FOLDER: pictures of the wizard's first page and of the progress page for
// the documentation, made by `./dev pictures` (dellwyn-wizard.bmp, dellwyn-progress.bmp). It
// drives the real dialog in this process as the wizard's tests do, with their fixture.
#include <gtest/gtest.h>

#include "../support/window_capture.h"
#include "../uninstaller/wizard/wizard_fixture.h"
#include "text/message_ids.h"
#include "wizard/progress/progress_win32.h"
#include "wizard/resources/resource_ids.h"

namespace dellwyn {
namespace {

std::string pictureFolder;

using WizardPictures = WizardWindowTest;

TEST_F(WizardPictures, FirstPageAndProgressPage) {
  HBITMAP banner = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(DW_BANNER_BITMAP));
  ASSERT_NE(nullptr, banner);
  resources_.banner = banner;
  InstallLog log = LogWithEveryKind();
  Open(log);
  Settle();
  EXPECT_TRUE(testing_support::SaveWindowPicture(window_, pictureFolder + "\\dellwyn-wizard.bmp"));

  // The progress page is what the final page becomes.
  wizard_.reset();
  Open(log, kFinalPage);
  Settle();
  wizard_->ShowProgressPage(kPerformingUninstallText);
  run_.progress.StartBar(14);
  for (int step = 0; step < 5; ++step) run_.progress.AdvanceBar();
  std::string line = "Removing File:\r\nC:\\Program Files\\Demo Writer\\Samples\\LETTER.DWD";
  FitPathText(GetDlgItem(window_, DW_WIZARD_PROGRESS_LINE), line);
  run_.progress.ShowText(line);
  run_.progress.Flush();
  // Let the animation move its page part of the way.
  run_.progress.PumpMessages(0);
  for (int i = 0; i < 12; ++i) {
    Sleep(150);
    Settle();
  }
  EXPECT_TRUE(testing_support::SaveWindowPicture(window_, pictureFolder + "\\dellwyn-progress.bmp"));
  wizard_.reset();
  DeleteObject(banner);
}

}  // namespace
}  // namespace dellwyn

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: dellwyn_pictures FOLDER\n");
    return 2;
  }
  dellwyn::pictureFolder = argv[1];
  return RUN_ALL_TESTS();
}
