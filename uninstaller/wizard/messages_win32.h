#pragma once

#include <windows.h>

#include <cstddef>
#include <initializer_list>
#include <string>

namespace dellwyn {

// A value of the settings file (Run().SettingsPath) of any length, or defaultValue when the
// file, the section or the key is missing.
std::string ReadSettingsValue(const char* section, const char* key, const char* defaultValue);

// Message number as the user sees it: the translation in the settings file's section
// "Language", else the text of the program's string table, else empty. The text is cut to
// capacity - 1 characters, what the caller's buffer would hold. deliveredLength, when given,
// receives how many characters the settings file delivered into such a buffer, or 1 when the
// built-in text was taken.
std::string MessageText(int number, std::size_t capacity = 1024, std::size_t* deliveredLength = nullptr);

// A control of a dialog and the message that is its text.
struct ControlText {
  int control;
  int message;
};

// Gives each control of `dialog` its message (a button's caption: at most 255 characters).
void SetControlTexts(HWND dialog, std::initializer_list<ControlText> texts);

}  // namespace dellwyn
