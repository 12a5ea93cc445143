/*
 * Turns the settings file's font entries into a LOGFONTA for the dialogs. ReadDialogFontSettings
 * gathers the face, charset and point size, and DialogLogFont lays them over the dialog's own font
 * with a chosen weight.
 */
#include "dialog_fonts_win32.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "messages_win32.h"
#include "run_state.h"

namespace dellwyn {

DialogFontSettings ReadDialogFontSettings() {
  DialogFontSettings settings;
  const std::string& path = Run().SettingsPath;
  // Without a settings file the struct's defaults stand, and GetPrivateProfileIntA also hands
  // those defaults back when a key is missing.
  if (path.empty()) return settings;
  settings.face = ReadSettingsValue(kFontSettingsSection, kFontFaceKey, "");
  settings.charset = static_cast<int>(
      GetPrivateProfileIntA(kFontSettingsSection, kFontCharsetKey, settings.charset, path.c_str()));
  settings.pointSize = static_cast<int>(
      GetPrivateProfileIntA(kFontSettingsSection, kFontSizeKey, settings.pointSize, path.c_str()));
  return settings;
}

LOGFONTA DialogLogFont(const LOGFONTA& dialogFont, const DialogFontSettings& settings, int pixelsPerInchY,
                       LONG weight) {
  LOGFONTA font = dialogFont;
  font.lfHeight = DialogFontHeight(settings.pointSize, pixelsPerInchY);
  font.lfWeight = weight;
  font.lfCharSet = static_cast<BYTE>(settings.charset);
  if (!settings.face.empty()) {
    // A face name longer than LOGFONT holds is cut; the font mapper then picks the closest.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    // The zero fill leaves the last byte as the terminator; a 40-character face in the 32-byte
    // field keeps its first 31.
    std::memcpy(font.lfFaceName, settings.face.data(),
                std::min(settings.face.size(), sizeof font.lfFaceName - 1));
  }
  return font;
}

}  // namespace dellwyn
