// Settings in a Windows profile (INI) file, through the profile functions: sections and
// keys are found regardless of letter case, other sections are left alone on writing.
#pragma once

#include <stdexcept>
#include <string>

namespace forms {

class IniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
  // A missing value, or one that is not an integer, reads as `fallback`.
  int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
  // Throws IniFileError "Unable to write to <path>" when the file cannot be written.
  void WriteString(const std::string& section, const std::string& key, const std::string& value) const;
  void WriteInteger(const std::string& section, const std::string& key, int value) const;

 private:
  std::string path_;
};

// The settings file beside the program: its full path with the extension replaced by ".INI".
std::string ProgramSettingsPath();

}  // namespace forms
