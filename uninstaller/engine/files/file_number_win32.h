// What an open handle tells of the file or directory it names: its number on its volume,
// learnt without asking for the volume itself, and whether it is a link.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace dellwyn {

// The number of the file open as `handle` on its volume: the same number GetFileInformationByHandle
// gives, for far less on some systems, as the volume's serial number is not looked up (under
// Wine that look-up is a request to another process, which costs ten times the opening).
// Nothing where the system cannot say (Windows 9x has no such call).
std::optional<std::uint64_t> FileNumberOf(HANDLE handle);

// Whether the last component of `path`, opened without following links and found to have the
// attributes `openedAttributes`, is a link. Wine opens what a Unix symbolic link leads to even
// when asked for the link itself, but shows the link in the attributes of its path (which never
// follow the last component); Windows shows it in both.
bool ShownAsLink(DWORD openedAttributes, const std::string& path);

}  // namespace dellwyn
