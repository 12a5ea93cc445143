// The picture across the top of the wizard's pages, owned by start-up for the whole run.
#pragma once

#include <windows.h>

namespace dellwyn {

// Holds the banner bitmap from its loading to the end of the run and deletes it once,
// whichever way the run ends. The wizard only borrows the handle.
class WizardBanner {
 public:
  WizardBanner() = default;
  ~WizardBanner();
  WizardBanner(const WizardBanner&) = delete;
  WizardBanner& operator=(const WizardBanner&) = delete;

  // Loads the banner from the program's resources. Only a run that can show the wizard does:
  // loading a bitmap sets up the display for the process, which a silent run does not need
  // before its first window.
  void Load(HINSTANCE instance);

  // Null when it was not loaded (a silent run) or could not be.
  HBITMAP Bitmap() const { return bitmap_; }

 private:
  HBITMAP bitmap_ = nullptr;
};

}  // namespace dellwyn
