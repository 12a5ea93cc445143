// The wizard's banner belongs to start-up: loaded once when asked, deleted with its owner and
// never before, and nothing else of the program's pictures goes with it.
#include "wizard/startup/wizard_banner_win32.h"

#include <gtest/gtest.h>

#include "wizard/resources/resource_ids.h"

namespace dellwyn {
namespace {

bool IsBitmap(HBITMAP bitmap) { return bitmap && GetObjectType(bitmap) == OBJ_BITMAP; }

// This test program carries the uninstaller's resources, the banner among them.
HINSTANCE ThisProgram() { return GetModuleHandleA(nullptr); }

TEST(WizardBanner, LivesAsLongAsItsOwnerAndGoesWithIt) {
  // A canary: the same picture loaded by someone else is a bitmap of its own and stays.
  const HBITMAP canary = LoadBitmapA(ThisProgram(), MAKEINTRESOURCEA(DW_BANNER_BITMAP));
  ASSERT_TRUE(IsBitmap(canary));
  HBITMAP loaded = nullptr;
  {
    WizardBanner banner;
    banner.Load(ThisProgram());
    loaded = banner.Bitmap();
    ASSERT_TRUE(IsBitmap(loaded));
    EXPECT_NE(loaded, canary);
    BITMAP size{};
    ASSERT_EQ(GetObjectA(loaded, sizeof size, &size), static_cast<int>(sizeof size));
    EXPECT_GT(size.bmWidth, 0);
    // A second load keeps the first bitmap: nothing is loaded twice and left behind.
    banner.Load(ThisProgram());
    EXPECT_EQ(banner.Bitmap(), loaded);
    EXPECT_TRUE(IsBitmap(loaded));
  }
  EXPECT_FALSE(IsBitmap(loaded)) << "the banner is deleted with its owner";
  EXPECT_TRUE(IsBitmap(canary)) << "and nothing else is";
  DeleteObject(canary);
}

TEST(WizardBanner, ABannerNeverLoadedHoldsNothing) {
  const HBITMAP canary = LoadBitmapA(ThisProgram(), MAKEINTRESOURCEA(DW_BANNER_BITMAP));
  ASSERT_TRUE(IsBitmap(canary));
  {
    const WizardBanner banner;
    EXPECT_EQ(banner.Bitmap(), nullptr);
  }
  EXPECT_TRUE(IsBitmap(canary));
  DeleteObject(canary);
}

}  // namespace
}  // namespace dellwyn
