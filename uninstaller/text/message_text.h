#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "text/character_scan.h"

namespace dellwyn {

// The numbers of the built-in table run from 1 to 85; 43 has no text.
constexpr int kFirstMessageNumber = 1;
constexpr int kLastMessageNumber = 85;

// The built-in text of a message; nullptr when the number has none.
const char* BuiltInMessage(int number);

// Translations live in this section of the settings file, under TranslationKey(number).
constexpr char kLanguageSection[] = "Language";

// "Msg" and the number in decimal: "Msg70".
std::string TranslationKey(int number);

// The settings file is asked with this default, one character of code 127. Getting it back,
// or finding it written as the value, means "no translation": the built-in text applies.
constexpr char kNoTranslation[] = "\x7f";

bool IsNoTranslation(const std::string& settingsValue);

// The text a translation stands for. An INI value holds one line and loses spaces at its
// ends, so a translator writes '|' for a line break (CR LF) and '~' for a space. Only whole
// characters are replaced: in a double-byte code page (`leadBytes`) the second byte of a
// character may have the code of either. nullopt when the value is the no-translation mark.
std::optional<std::string> TranslatedMessage(const std::string& settingsValue,
                                             const LeadBytes& leadBytes = LeadBytes());

// A message with its "%s" filled: each "%s" takes the next of `values` (an empty text when
// none is left) and "%%" gives "%". Any other "%" stays as it is, so a translated text can
// never make the program read arguments that are not there.
std::string FillMessage(const std::string& format, const std::vector<std::string>& values);

// A message's text given what the settings file delivered for it: the translation, else the
// built-in text, else (a number without text) an empty text.
std::string MessageFromSettingsValue(int number, const std::string& settingsValue,
                                     const LeadBytes& leadBytes = LeadBytes());

// What a caller's buffer of capacity characters keeps of text: capacity - 1 characters at
// most, room being left for the terminator.
std::string CutToCapacity(std::string text, std::size_t capacity);

}  // namespace dellwyn
