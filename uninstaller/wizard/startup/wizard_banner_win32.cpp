/*
 * Loads the banner bitmap from resources at most once and deletes it with its holder.
 */
#include "wizard/startup/wizard_banner_win32.h"

#include "wizard/resources/resource_ids.h"

namespace dellwyn {

WizardBanner::~WizardBanner() {
  if (bitmap_) DeleteObject(bitmap_);
}

void WizardBanner::Load(HINSTANCE instance) {
  if (bitmap_) return;
  bitmap_ = LoadBitmapA(instance, MAKEINTRESOURCEA(DW_BANNER_BITMAP));
}

}  // namespace dellwyn
