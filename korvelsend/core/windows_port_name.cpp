/*
 * Checks a Windows COM port name and returns it in upper case. A plain "COMn" is taken for n from
 * 1 to 8, the "\\.\COMn" device form for n from 1 to 255, and anything else gives nothing.
 */
#include "windows_port_name.h"

namespace korvelsend {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The digits of "COMn" with n from 1 to 255 (the most a Windows COM port number goes).
std::optional<int> ComNumber(const std::string& name) {
  // A length of 4 to 6 allows one to three digits, and a leading zero is refused, so "COM01"
  // fails.
  if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, "COM") != 0 || name[3] == '0') return std::nullopt;
  int number = 0;
  for (std::size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    number = number * 10 + (name[i] - '0');
  }
  if (number > 255) return std::nullopt;
  return number;
}

}  // namespace

std::optional<std::string> WindowsPortDevice(const std::string& given) {
  const std::string name = Upper(given);
  const std::string devicePrefix = "\\\\.\\";
  if (name.compare(0, devicePrefix.size(), devicePrefix) == 0) {
    if (!ComNumber(name.substr(devicePrefix.size()))) return std::nullopt;
    return name;
  }
  const std::optional<int> number = ComNumber(name);
  // A plain name past COM8 needs the device form: "COM9" fails, while "\\.\COM9" passes.
  if (!number || *number > 8) return std::nullopt;
  return name;
}

}  // namespace korvelsend
