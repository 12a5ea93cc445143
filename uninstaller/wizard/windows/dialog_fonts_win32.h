#pragma once

#include <windows.h>

#include "wizard/windows/core/dialog_fonts.h"
#include "wizard/startup/messages_win32.h"

namespace dellwyn {

// The dialog font settings of the settings file's section "Settings"; defaults for what is
// missing.
DialogFontSettings ReadDialogFontSettings(const SettingsFile& file);

// A dialog font made from the dialog's own: the configured face (when one is set), character
// set and height for the screen's vertical pixels per inch, and the given weight.
LOGFONTA DialogLogFont(const LOGFONTA& dialogFont, const DialogFontSettings& settings, int pixelsPerInchY,
                       LONG weight);

}  // namespace dellwyn
