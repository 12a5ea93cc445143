// The command line the uninstaller hands to its temporary copy, and the copy's reading of it.
#pragma once

#include <string>

namespace dellwyn {

// What the temporary copy is told to delete once the uninstaller has ended.
struct TempCopyTargets {
  std::string uninstaller;  // the installed uninstaller's file
  std::string appDir;       // the application's folder, removed when empty
};

// "/z" (with "1" when the copy restarts Windows when done) and both paths, each in double
// quotes: a folder with blanks stays one argument where the system keeps no short names.
std::string TempCopyArguments(bool restartAfterwards, const TempCopyTargets& targets);

// The two paths of the text after "/z": each a word in double quotes (up to the next quote; a
// file name cannot hold one) or, as older uninstallers wrote them, a word up to the next blank.
TempCopyTargets TempCopyTargetsOf(const std::string& arguments);

}  // namespace dellwyn
