// The number a file or directory has on its volume, learnt from an open handle without asking
// for the volume itself.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace dellwyn {

// The number of the file open as `handle` on its volume: the same number GetFileInformationByHandle
// gives, for far less on some systems, as the volume's serial number is not looked up (under
// Wine that look-up is a request to another process, which costs ten times the opening).
// Nothing where the system cannot say (Windows 9x has no such call).
std::optional<std::uint64_t> FileNumberOf(HANDLE handle);

}  // namespace dellwyn
