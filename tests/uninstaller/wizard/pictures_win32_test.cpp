// Pictures of the wizard's first page and of the progress page, for people to look at
// (DELLWYN_PICTURES names the folder; the README shows them).
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../support/window_capture.h"
#include "message_ids.h"
#include "progress_win32.h"
#include "resource_ids.h"
#include "wizard_fixture.h"

namespace dellwyn {
namespace {

// The folder, as Wine shows the Unix root: Z:.
std::string PictureFolder() {
  const char* folder = std::getenv("DELLWYN_PICTURES");
  if (!folder) return {};
  std::string path = std::string("Z:") + folder;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

using WizardPictures = WizardWindowTest;

TEST_F(WizardPictures, FirstPageAndProgressPage) {
  if (PictureFolder().empty()) GTEST_SKIP() << "DELLWYN_PICTURES names no folder";
  HBITMAP banner = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kBannerBitmapId));
  ASSERT_NE(nullptr, banner);
  resources_.banner = banner;
  InstallLog log = LogWithEveryKind();
  Open(log);
  Settle();
  EXPECT_TRUE(testing_support::SaveWindowPicture(window_, PictureFolder() + "\\dellwyn-wizard.bmp"));

  dellwyn::Run().WizardPage = kFinalPage;
  wizard_->ShowPage();
  wizard_->ShowProgressPage(kPerformingUninstallText);
  StartProgressBar(14);
  for (int step = 0; step < 5; ++step) AdvanceProgressBar();
  std::string line = "Removing File:\r\nC:\\Program Files\\Demo Writer\\Samples\\LETTER.DWD";
  FitPathText(GetDlgItem(window_, DW_WIZARD_PROGRESS_LINE), line);
  ShowProgressText(line);
  FlushProgressText();
  // Let the animation move its page part of the way.
  PumpMessages(0);
  for (int i = 0; i < 12; ++i) {
    Sleep(150);
    Settle();
  }
  EXPECT_TRUE(testing_support::SaveWindowPicture(window_, PictureFolder() + "\\dellwyn-progress.bmp"));
  wizard_.reset();
  DeleteObject(banner);
}

}  // namespace
}  // namespace dellwyn
