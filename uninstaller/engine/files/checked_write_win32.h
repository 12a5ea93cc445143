// Writing a file the run puts in the place of another, trusting no single answer of the
// system: on a full disk a write may report success for fewer bytes than it was given (seen
// under Wine), and what the writes left must be the file meant before it may replace anything.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace dellwyn {

// Writes `bytes` through the handle (opened for writing) as many writes as it takes, each
// checked for the count it was given. False, with the last error set (ERROR_DISK_FULL for a
// write that took fewer bytes), at the first that falls short.
bool WriteAllBytes(HANDLE file, const char* bytes, std::size_t count);

// Whether the file open as `file` is on the disk and holds `size` bytes: its buffers flushed,
// then its size asked. False, with the last error set, when either fails or the size differs.
bool FlushedWithSize(HANDLE file, std::uint64_t size);

// The whole of `text` written from the file's current position, flushed, and the file's size
// found to be `text`'s.
bool WriteWholeText(HANDLE file, const std::string& text);

}  // namespace dellwyn
