#include "wizard/startup/messages_win32.h"

#include <windows.h>

#include <algorithm>

#include "text/message_text.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "engine/system/system_text_win32.h"

namespace dellwyn {
namespace {

// A value that fills this much is cut off rather than read on for ever.
constexpr std::size_t kLargestSettingsValue = 1 << 20;

// String-table entries have 16-bit numbers.
constexpr int kLargestResourceNumber = 0xFFFF;

// LoadStringA and the profile functions cut a text to one character less than the buffer and
// say only how much they wrote: a text that fills the buffer may have been cut.
BufferAnswer CutToFit(std::size_t written, std::size_t size) {
  return written + 1 < size ? BufferAnswer::Whole(written) : BufferAnswer::Cut(written);
}

std::string LoadBuiltInMessage(int number) {
  if (number < 0 || number > kLargestResourceNumber) return {};
  return SystemText(
      1024,
      [number](char* buffer, std::size_t size) {
        const int loaded =
            LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(number), buffer, static_cast<int>(size));
        return loaded <= 0 ? BufferAnswer::Whole(0) : CutToFit(static_cast<std::size_t>(loaded), size);
      },
      kLargestSettingsValue);
}

}  // namespace

std::string SettingsFile::Value(const char* section, const char* key, const char* defaultValue) const {
  if (path_.empty()) return defaultValue;
  return SystemText(
      256,
      [&](char* buffer, std::size_t size) {
        return CutToFit(GetPrivateProfileStringA(section, key, defaultValue, buffer, static_cast<DWORD>(size),
                                                 path_.c_str()),
                        size);
      },
      kLargestSettingsValue);
}

int SettingsFile::Number(const char* section, const char* key, int defaultValue) const {
  if (path_.empty()) return defaultValue;
  return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, path_.c_str()));
}

std::string SettingsFile::MessageText(int number, std::size_t capacity, std::size_t* deliveredLength) const {
  std::size_t delivered = 0;
  std::string text;
  if (capacity > 0) {
    const std::string value = Value(kLanguageSection, TranslationKey(number).c_str(), kNoTranslation);
    if (std::optional<std::string> translated = TranslatedMessage(value, SystemLeadBytes())) {
      text = *translated;
      delivered = std::min(value.size(), capacity - 1);
    } else {
      text = LoadBuiltInMessage(number);
      delivered = 1;
    }
  }
  if (deliveredLength) *deliveredLength = delivered;
  return CutToCapacity(text, capacity);
}

void SettingsFile::SetControlTexts(HWND dialog, std::initializer_list<ControlText> texts) const {
  for (const ControlText& text : texts) SetDlgItemTextA(dialog, text.control, MessageText(text.message, 256).c_str());
}

}  // namespace dellwyn
