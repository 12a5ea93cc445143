// The port names the Windows sender takes: "COM1" to "COM8" as the window offers them, or
// any "\\.\COMn", the name Windows needs for ports above COM9.
#pragma once

#include <optional>
#include <string>

namespace korvelsend {

// The name to open, or none when `given` is no COM port name. Letters in any case.
std::optional<std::string> WindowsPortDevice(const std::string& given);

}  // namespace korvelsend
