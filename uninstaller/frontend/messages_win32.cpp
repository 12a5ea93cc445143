#include "messages_win32.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "message_text.h"
#include "run_state.h"

namespace dellwyn {
namespace {

// A value that fills this much is cut off rather than read on for ever.
constexpr std::size_t kLargestSettingsValue = 1 << 20;

// String-table entries have 16-bit numbers.
constexpr int kLargestResourceNumber = 0xFFFF;

std::string LoadBuiltInMessage(int number) {
  if (number < 0 || number > kLargestResourceNumber) return {};
  // A full buffer may mean the text was cut: load again with more room.
  std::vector<char> buffer(1024);
  for (;;) {
    const int loaded = LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(number), buffer.data(),
                                   static_cast<int>(buffer.size()));
    if (loaded <= 0) return {};
    if (static_cast<std::size_t>(loaded) + 1 < buffer.size() || buffer.size() >= kLargestSettingsValue)
      return std::string(buffer.data(), static_cast<std::size_t>(loaded));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string ReadSettingsValue(const char* section, const char* key, const char* defaultValue) {
  const std::string& path = Run().SettingsPath;
  if (path.empty()) return defaultValue;
  // The profile functions report a cut value as one character less than the buffer.
  std::vector<char> buffer(256);
  for (;;) {
    const DWORD got = GetPrivateProfileStringA(section, key, defaultValue, buffer.data(),
                                               static_cast<DWORD>(buffer.size()), path.c_str());
    if (got + 1 < buffer.size() || buffer.size() >= kLargestSettingsValue) return std::string(buffer.data(), got);
    buffer.resize(buffer.size() * 2);
  }
}

std::string MessageText(int number, std::size_t capacity, std::size_t* deliveredLength) {
  std::size_t delivered = 0;
  std::string text;
  if (capacity > 0) {
    const std::string value = ReadSettingsValue(kLanguageSection, TranslationKey(number).c_str(), kNoTranslation);
    if (std::optional<std::string> translated = TranslatedMessage(value)) {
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

}  // namespace dellwyn
