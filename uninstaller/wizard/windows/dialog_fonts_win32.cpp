/*
 * Reads the dialog font settings and builds LOGFONTA structures from them, starting from a
 * dialog's own font so that every field not configured keeps that font's value.
 */
#include "wizard/windows/dialog_fonts_win32.h"

#include <algorithm>
#include <cstring>
#include <string>


namespace dellwyn {

DialogFontSettings ReadDialogFontSettings(const SettingsFile& file) {
  DialogFontSettings settings;
  // With no settings file path the defaults stand: the dialog's own face, ANSI and 8 points.
  if (file.Path().empty()) return settings;
  settings.face = file.Value(kFontSettingsSection, kFontFaceKey, "");
  settings.charset = file.Number(kFontSettingsSection, kFontCharsetKey, settings.charset);
  settings.pointSize = file.Number(kFontSettingsSection, kFontSizeKey, settings.pointSize);
  return settings;
}

LOGFONTA DialogLogFont(const LOGFONTA& dialogFont, const DialogFontSettings& settings, int pixelsPerInchY,
                       LONG weight) {
  LOGFONTA font = dialogFont;
  font.lfHeight = DialogFontHeight(settings.pointSize, pixelsPerInchY);
  font.lfWeight = weight;
  // Only the low byte of the configured number fits in lfCharSet.
  font.lfCharSet = static_cast<BYTE>(settings.charset);
  if (!settings.face.empty()) {
    // A face name longer than LOGFONT holds is cut; the font mapper then picks the closest.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    // At most one byte less than the array is copied over zeros, so the name always stays
    // terminated.
    std::memcpy(font.lfFaceName, settings.face.data(),
                std::min(settings.face.size(), sizeof font.lfFaceName - 1));
  }
  return font;
}

}  // namespace dellwyn
