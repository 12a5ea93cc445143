// The run's settings file and the texts the program shows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <initializer_list>
#include <string>

namespace dellwyn {

// A control of a dialog and the message that is its text.
struct ControlText {
  int control;
  int message;
};

// The settings file of the run (the program file with "INI" for its last three characters),
// where an administrator or a translator sets the texts (section "Language"), the
// background's colours and the dialog font (section "Settings"). Every message the program
// shows comes through MessageText. Without a file (an empty path, or none on disk) every
// value is its default and every message its built-in text.
class SettingsFile {
 public:
  explicit SettingsFile(std::string path = std::string()) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // A value of any length, or defaultValue when the file, the section or the key is missing.
  std::string Value(const char* section, const char* key, const char* defaultValue) const;
  // A whole number, or defaultValue when the file, the section or the key is missing.
  int Number(const char* section, const char* key, int defaultValue) const;

  // Message number as the user sees it: the translation in the section "Language", else the
  // text of the program's string table, else empty. The text is cut to capacity - 1
  // characters, what the caller's buffer would hold. deliveredLength, when given, receives
  // how many characters the settings file delivered into such a buffer, or 1 when the
  // built-in text was taken.
  std::string MessageText(int number, std::size_t capacity = 1024, std::size_t* deliveredLength = nullptr) const;

  // Gives each control of `dialog` its message (a button's caption: at most 255 characters).
  void SetControlTexts(HWND dialog, std::initializer_list<ControlText> texts) const;

 private:
  std::string path_;
};

}  // namespace dellwyn
