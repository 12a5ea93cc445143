#pragma once

#include <memory>
#include <string>

#include "log/core/log_machine.h"

namespace dellwyn {

// The file at `path` opened for reading with the C library, or nullptr.
std::unique_ptr<ByteSource> OpenFileBytes(const std::string& path);

// Bytes held in memory (fuzzing, tests).
std::unique_ptr<ByteSource> MemoryBytes(std::string bytes);

}  // namespace dellwyn
