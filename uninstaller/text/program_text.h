// A program text of the log ("C:\APP\CLEANUP.EXE /quiet"): a program path, perhaps holding
// blanks, and its arguments, with nothing but the file system to tell where one ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "text/character_scan.h"

namespace dellwyn {

// Where the program may end, in the order they are tried: the end of the text, then each
// blank from the last towards the second character (a blank first would leave no program).
std::vector<std::size_t> ProgramTextCuts(const std::string& text);

// The program part of a cut: a program is only ever an absolute file in canonical form.
bool CanBeProgram(const std::string& text, std::size_t cut, const LeadBytes& leadBytes);

// Why the log's program text can never be run safely: a control character (the system would
// end or split the command there), or a text that has a path but no cut names a file in
// canonical form. nullptr when it may be run; a text without any backslash has no path and is
// left to the run, which finds no program in it.
const char* ProgramTextFault(const std::string& text, const LeadBytes& leadBytes);

}  // namespace dellwyn
