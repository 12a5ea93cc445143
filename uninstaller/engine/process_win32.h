// Programs the uninstaller runs to their end.
#pragma once

#include <string>

namespace dellwyn {

// Starts the file `program` (a full path; it is the application started, never found by a
// search) with the command line "\"program\" arguments", in the program's own folder, and
// waits for it to end without dispatching messages. A program that cannot be started is
// passed over.
void RunProgramAndWait(const std::string& program, const std::string& arguments);

}  // namespace dellwyn
