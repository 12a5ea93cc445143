// Which INI files an uninstall may delete because the log says the installation created them.
#pragma once

#include <string>

#include "text/character_scan.h"

namespace dellwyn {

// Why the INI file at `path` is never deleted as one the installation created: its name does
// not end in ".INI", or it is one of the system's own (WIN.INI, SYSTEM.INI, CONTROL.INI,
// PROGMAN.INI, PROTOCOL.INI), wherever it lies. nullptr when it may be deleted.
const char* IniFileRemovalFault(const std::string& path, const LeadBytes& leadBytes);

}  // namespace dellwyn
