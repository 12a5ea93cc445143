// The user's Recycle Bin, reached through the shell.
#pragma once

#include <string>
#include <vector>

namespace dellwyn {

// Whether the bin takes files from this directory: a fixed drive with a bin that the shell
// answers for, not switched off for that drive or by policy. The shell deletes for good what
// its bin does not take (FOF_NOCONFIRMATION silences the question), so anything in doubt is no.
bool RecycleBinTakesFrom(const std::string& directory);

// Moves the files (bare names) of one directory to the bin in one shell operation, without a
// question, a progress window or an error box. For each name, whether it went; nothing goes
// where RecycleBinTakesFrom says no, nor a file larger than the bin may hold, and a name that
// is no longer a plain file is left alone.
std::vector<bool> MoveToRecycleBin(const std::string& directory, const std::vector<std::string>& names);

}  // namespace dellwyn
