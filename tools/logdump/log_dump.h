#pragma once

#include <ostream>
#include <string>

#include "log/core/install_log.h"

namespace dellwyn {

// Writes the model in logdump's text form (see README.md): the header fields one per line,
// then each list with one line per record and every field of it.
void DumpInstallLog(const InstallLog& log, const std::string& appDir, std::ostream& out);

// A text in double quotes; quotes, control characters and bytes above 0x7E as \xNN.
std::string QuotedText(const std::string& text);

}  // namespace dellwyn
